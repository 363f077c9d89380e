/*
 * Carries a search node between processes through shared memory: one side writes its current
 * record, squares, recent keys and killers into a TPos, the other reads them back into its own
 * globals. Both derive the number of keys from the node's ply, so no count is sent, and the
 * bitboards are rebuilt from the squares. Current must already point at the right record before a
 * retrieval, because its height decides which records receive killers.
 */
#include "search/position_transfer.h"

#include <cstring>

#include "board/position.h"
#include "search/hash.h"

namespace {

constexpr int StackKeys = int(sizeof(TPos::stack) / sizeof(uint64));
constexpr int KillerRecords = int(sizeof(TPos::killer) / sizeof(TPos::killer[0]));

int at_most(int value, int limit) { return value < limit ? value : limit; }
// A negative value, as a node close to the end of Data gives, becomes 0, so no record past the end
// is accessed.
int clamp_count(int value, int limit) { return value < 0 ? 0 : at_most(value, limit); }

int height_of_current() { return int(Current - Data); }

// The keys of the node and back to its last irreversible move. A splitting node has
// at most 99 reversible moves behind it (100 are a draw); the bound keeps a larger
// count from writing past the list into the shared block.
int keys_of(int ply) { return at_most(ply, StackKeys - 1) + 1; }

}  // namespace

void send_position(TPos* Pos) {
    TPosData& position = Pos->Position;
    position.key = Current->key;
    position.pawn_key = Current->pawn_key;
    position.move = Current->move;
    position.capture = Current->capture;
    position.turn = Current->turn;
    position.castle_flags = Current->castle_flags;
    position.ply = Current->ply;
    position.ep_square = Current->ep_square;
    position.piece = Current->piece;
    position.pst = Current->pst;
    position.material = Current->material;
    memcpy(position.square, Board.square, sizeof(position.square));
    Pos->date = date;
    Pos->sp = sp;
    const int keys = keys_of(Current->ply);
    // stack[0] is the node's own key and stack[k] the key k moves earlier; at ply 3 four keys are
    // copied.
    for (int k = 0; k < keys; k++) Pos->stack[k] = Stack[sp - k];
    // The records below the node down to Data[126]; the slots past them stay 0.
    const int height = height_of_current();
    const int records = clamp_count(DataSize - 2 - height, KillerRecords);
    // Unused slots are written too, so killers of a node sent earlier through the same TPos cannot
    // remain.
    for (int k = 0; k < KillerRecords; k++) {
        const bool sent = k < records;
        Pos->killer[k][0] = sent ? Data[height + 1 + k].killer[1] : 0;
        Pos->killer[k][1] = sent ? Data[height + 1 + k].killer[2] : 0;
    }
}

void retrieve_position(TPos* Pos, int copy_stack) {
    const TPosData& position = Pos->Position;
    Current->key = position.key;
    Current->pawn_key = position.pawn_key;
    Current->move = position.move;
    Current->capture = position.capture;
    Current->turn = position.turn;
    Current->castle_flags = position.castle_flags;
    Current->ply = position.ply;
    Current->ep_square = position.ep_square;
    Current->piece = position.piece;
    Current->pst = position.pst;
    Current->material = position.material;
    retrieve_board(Pos);
    date = uint16(Pos->date);
    if (copy_stack) {
        // Relies on ply having been restored above. Starting at the ply keeps the indexes from
        // going negative: ply 3 fills Stack[3] down to Stack[0].
        sp = Current->ply;
        const int keys = keys_of(sp);
        for (int k = 0; k < keys; k++) Stack[sp - k] = Pos->stack[k];
    } else {
        sp = Pos->sp;
    }
    const int height = height_of_current();
    // Reaches one record further than the sender reads; unless KillerRecords caps the count, that
    // last record receives the 0 stored in its slot.
    const int records = clamp_count(DataSize - 1 - height, KillerRecords);
    for (int k = 0; k < records; k++) {
        Current[1 + k].killer[1] = Pos->killer[k][0];
        Current[1 + k].killer[2] = Pos->killer[k][1];
    }
}

void retrieve_board(TPos* Pos) {
    // Cleared first because the loop below only adds bits.
    memset(Board.bb, 0, sizeof(Board.bb));
    memcpy(Board.square, Pos->Position.square, sizeof(Board.square));
    for (int square = 0; square < 64; square++) {
        const int code = Board.square[square];
        if (!code) continue;
        // The low bit of a piece code is its side, so each piece enters two sets: code 5 sets its
        // square in bb[1] and bb[5].
        Board.bb[code & 1] |= bit(square);
        Board.bb[code] |= bit(square);
    }
}
