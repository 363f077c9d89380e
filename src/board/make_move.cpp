/*
 * Plays and takes back moves on the single global board. do_move lifts a captured piece, moves the
 * mover, then lets take_captured, pawn_move and king_move correct a TChange, whose totals fill the
 * ply record after Current. undo_move repairs just the squares and bitboards, because the earlier
 * record still holds the old keys, material and score sum. Moves must therefore be undone in
 * reverse order, with the same move and side. Null moves touch only the records and the key stack.
 */
#include "board/make_move.h"

#include <cassert>

#include "board/position.h"
#include "board/tables.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "search/hash.h"

uint64 nodes = 0;

// Moving from or to a king or rook home square drops the rights that depend on it.
const uint8 UpdateCastling[64] = {
    251, 255, 255, 255, 250, 255, 255, 254,
    255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255,
    247, 255, 255, 255, 245, 255, 255, 253};

namespace {

inline int pst_of(int piece, int square) { return Pst[piece << 6 | square]; }

// Non-temporal hints: the next node probes these lines, so fetch them now.
inline void prefetch_hash(uint64 key) {
    if (Hash) __builtin_prefetch(Hash + ((key >> 32) & hash_mask), 0, 0);
}
inline void prefetch_pawn_hash(uint64 pawn_key) { __builtin_prefetch(PawnHash + (pawn_key & (PawnHashSize - 1)), 0, 0); }
inline void prefetch_material(int material) {
    // The unusual bit alone puts the value at 0x40000000 or more, far past the MaterialCount
    // range, so there is no entry to fetch.
    if (Material && !(material & MaterialUnusualBit)) __builtin_prefetch(Material + material, 0, 0);
}

// The rook's squares for a castling move, by the king's target.
struct TRookMove {
    int origin, target;
};
inline TRookMove castling_rook(int king_target) {
    switch (king_target) {
        case G1: return {H1, F1};
        case C1: return {A1, D1};
        case G8: return {H8, F8};
        default: return {A8, D8};
    }
}

// One XOR with both bits clears origin and sets target, which holds only while the piece stands on
// origin and its own side has nothing on target.
inline void move_piece(int piece, int side, int origin, int target) {
    const uint64 both = bit(origin) | bit(target);
    Board.square[origin] = Empty;
    Board.square[target] = uint8(piece);
    Board.bb[piece] ^= both;
    Board.bb[side] ^= both;
}

inline void remove_piece(int piece, int side, int square) {
    Board.square[square] = Empty;
    Board.bb[piece] &= ~bit(square);
    Board.bb[side] &= ~bit(square);
}

inline void put_piece(int piece, int side, int square) {
    Board.square[square] = uint8(piece);
    Board.bb[piece] |= bit(square);
    Board.bb[side] |= bit(square);
}

// The fields make-move derives incrementally, gathered while the move is applied.
struct TChange {
    uint64 key, pawn_key;
    int material, pst, ply;
    bool pawns_changed;  // the new position probes another pawn-hash slot
};

template <int me> inline void take_captured(TChange& d, int c, int target) {
    d.pst -= pst_of(c, target);
    d.key ^= PieceKey[c][target];
    d.material -= MatCode[c];
    d.ply = 0;
    if (c == IPawn<me ^ 1>) {
        d.pawn_key ^= PieceKey[c][target];
        d.pawns_changed = true;
    } else if ((d.material & MaterialUnusualBit) && !has_unusual_material(Board)) {
        // One capture need not end the excess: a side with four queens still has three after
        // losing one. The victim has already left the bitboards, so the recount sees what remains.
        d.material &= ~MaterialUnusualBit;
    }
}

template <int me> inline void take_en_passant(TChange& d, int target) {
    constexpr int victim_code = IPawn<me ^ 1>;
    // Flipping bit 3 finds the pawn behind target for either side: White taking on 44 (e6) removes
    // 36 (e5), Black taking on 20 (e3) removes 28 (e4).
    const int victim = target ^ 8;
    remove_piece(victim_code, me ^ 1, victim);
    d.key ^= PieceKey[victim_code][victim];
    d.pawn_key ^= PieceKey[victim_code][victim];
    d.pst -= pst_of(victim_code, victim);
    d.material -= MatCode[victim_code];
}

template <int me> inline void promote(TChange& d, int move, int target) {
    constexpr int pawn = IPawn<me>;
    // The top flag bits hold White's code of the new piece; adding me gives the own colour's. The
    // shift is unmasked, so move must come without an ordering key above bit 15.
    const int q = (move >> 12) + me;
    Board.square[target] = uint8(q);
    d.material += MatCode[q] - MatCode[pawn];
    // Counted before the new piece lands: a second bishop of its colour or a third piece.
    const bool second_bishop = PieceType[q] == Bishop && Board.bb[q];
    if (second_bishop || popcnt(Board.bb[q]) >= 2) d.material |= MaterialUnusualBit;
    Board.bb[pawn] &= ~bit(target);
    Board.bb[q] |= bit(target);
    d.pst += pst_of(q, target) - pst_of(pawn, target);
    d.key ^= PieceKey[pawn][target] ^ PieceKey[q][target];
    // pawn_move has already XORed in the pawn's target key; this second XOR cancels it, so the
    // pawn simply vanishes from the pawn key.
    d.pawn_key ^= PieceKey[pawn][target];
}

// Returns the new en-passant square: set only when an opposing pawn could take.
template <int me> inline int pawn_move(TChange& d, int move, int captured) {
    constexpr int pawn = IPawn<me>;
    const int origin = origin_of(move), target = target_of(move);
    d.ply = 0;
    d.pawn_key ^= PieceKey[pawn][origin] ^ PieceKey[pawn][target];
    d.pawns_changed = true;
    if (is_en_passant(move)) {
        take_en_passant<me>(d, target);
    } else if (is_promotion(move)) {
        promote<me>(d, move, target);
    } else if ((origin ^ target) == 16 && !captured) {
        // For e2 to e4, 12 ^ 28 is 16 and the square passed over is (12 + 28) / 2 = 20, e3. The
        // squares a white pawn on e3 would attack, d4 and f4, are exactly where a black pawn must
        // stand to take there.
        const int passed = (origin + target) / 2;
        if (PAtt[me][passed] & Board.bb[IPawn<me ^ 1>]) {
            d.key ^= EPKey[file_of(passed)];
            return passed;
        }
    }
    return 0;
}

template <int me> inline void king_move(TChange& d, int move) {
    constexpr int king = IKing<me>, rook = IRook<me>;
    // The pawn key covers both kings too, as in setup_board, so each king step changes it.
    d.pawn_key ^= PieceKey[king][origin_of(move)] ^ PieceKey[king][target_of(move)];
    d.pawns_changed = true;
    if (!is_castling(move)) return;
    d.ply = 0;
    const TRookMove r = castling_rook(target_of(move));
    move_piece(rook, me, r.origin, r.target);
    d.pst += pst_of(rook, r.target) - pst_of(rook, r.origin);
    d.key ^= PieceKey[rook][r.origin] ^ PieceKey[rook][r.target];
}

}  // namespace

template <int me> void do_move(int move) {
    constexpr int opp = me ^ 1;
    // The searches stop making moves below the last ply record.
    assert(Current < Data + DataSize - 1);
    TData* const Next = Current + 1;
    const int origin = origin_of(move), target = target_of(move);
    const int p = Board.square[origin];
    const int c = Board.square[target];

    // The victim goes first: remove_piece empties the target square, and after move_piece it would
    // wipe out the mover.
    if (c) remove_piece(c, opp, target);
    move_piece(p, me, origin, target);

    const int old_flags = Current->castle_flags;
    // Both squares count, since a capture on a rook's home square ends the opponent's right. A
    // rook going from h1 to h8 with all rights present leaves 15 & 253 & 254 = 12.
    const int new_flags = old_flags & UpdateCastling[target] & UpdateCastling[origin];
    const uint64 castle_change = CastleKey[old_flags] ^ CastleKey[new_flags];
    TChange d = {Current->key ^ castle_change ^ PieceKey[p][origin] ^ PieceKey[p][target],
                 Current->pawn_key ^ castle_change,
                 Current->material,
                 Current->pst + pst_of(p, target) - pst_of(p, origin),
                 Current->ply + 1,
                 false};
    if (c) take_captured<me>(d, c, target);
    int ep_square = 0;
    if (p == IPawn<me>)
        ep_square = pawn_move<me>(d, move, c);
    else if (p == IKing<me>)
        king_move<me>(d, move);
    // The old en-passant chance lasts one move, so its file key leaves here; pawn_move has already
    // added any new one.
    if (Current->ep_square) d.key ^= EPKey[file_of(Current->ep_square)];
    d.key ^= TurnKey;

    Next->key = d.key;
    Next->pawn_key = d.pawn_key;
    Next->material = d.material;
    Next->pst = d.pst;
    Next->ply = uint8(d.ply);
    Next->turn = opp;
    Next->castle_flags = uint8(new_flags);
    Next->ep_square = uint8(ep_square);
    Next->capture = uint8(c);
    Next->piece = uint8(p);

    if (d.pawns_changed) prefetch_pawn_hash(d.pawn_key);
    if (c) prefetch_material(d.material);
    prefetch_hash(d.key);

    sp++;
    Stack[sp] = d.key;
    Next->move = uint16(move);
    Next->gen_flags = 0;
    Current = Next;
    nodes++;
}

template <int me> void undo_move(int move) {
    constexpr int opp = me ^ 1;
    const int origin = origin_of(move), target = target_of(move);
    int p = Board.square[target];
    // The promoted piece stands on target; turning its bit back into a pawn's first lets
    // move_piece carry a pawn home.
    if (is_promotion(move)) {
        Board.bb[p] &= ~bit(target);
        Board.bb[IPawn<me>] |= bit(target);
        p = IPawn<me>;
    }
    move_piece(p, me, target, origin);
    // Read before Current steps back, and put back only after move_piece has emptied target.
    if (const int c = Current->capture) {
        put_piece(c, opp, target);
    } else if (is_castling(move)) {
        const TRookMove rook = castling_rook(target);
        move_piece(IRook<me>, me, rook.target, rook.origin);
    } else if (is_en_passant(move)) {
        // En passant finds target empty and so records no capture; the move's flag alone tells
        // that a pawn must return.
        put_piece(IPawn<opp>, opp, target ^ 8);
    }
    Current--;
    sp--;
}

// Passes the turn without touching the board. The current record must already be evaluated,
// because its attack sets, threats and score are copied; the score changes sign for the other
// side, so 35 becomes -35.
void do_null() {
    assert(Current < Data + DataSize - 1);
    TData* const Next = Current + 1;
    uint64 key = Current->key ^ TurnKey;
    if (Current->ep_square) key ^= EPKey[file_of(Current->ep_square)];
    Next->key = key;
    prefetch_hash(key);
    Next->pawn_key = Current->pawn_key;
    Next->material = Current->material;
    Next->pst = Current->pst;
    Next->castle_flags = Current->castle_flags;
    Next->eval_key = 0;
    Next->turn = Current->turn ^ 1;
    Next->ply = 0;
    Next->ep_square = 0;
    Next->capture = 0;
    sp++;
    Stack[sp] = key;
    // Everything the evaluation found that does not depend on the side to move.
    Next->att[0] = Current->att[0];
    Next->att[1] = Current->att[1];
    Next->patt[0] = Current->patt[0];
    Next->patt[1] = Current->patt[1];
    Next->xray[0] = Current->xray[0];
    Next->xray[1] = Current->xray[1];
    Next->pin[0] = Current->pin[0];
    Next->pin[1] = Current->pin[1];
    Next->threat = Current->threat;
    Next->passer = Current->passer;
    Next->score = sint16(-Current->score);
    Next->mul = Current->mul;
    Next->move = 0;
    Next->gen_flags = 0;
    Current = Next;
    nodes++;
}

void undo_null() {
    Current--;
    sp--;
}

template void do_move<White>(int);
template void do_move<Black>(int);
template void undo_move<White>(int);
template void undo_move<Black>(int);
