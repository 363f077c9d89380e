#include <cstring>

#include "board/fen.h"
#include "board/magic.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/text_scan.h"

namespace {

// A FEN as read, before it replaces the current position.
struct TFen {
    uint8 square[64];
    uint64 bb[16];
    uint8 turn, castle_flags, ep_square;
};

bool is_dark(int square) { return ((square + (square >> 3)) & 1) == 0; }

// Piece placement, rank 8 first. Digits 1-8 skip squares, "/" starts the next rank,
// any other character fills one square (letters outside the table leave it empty).
// Squares beyond the h-file or below rank 1 are dropped, so nothing lands off the board.
const char* read_placement(const char* s, TFen& fen) {
    int rank = 7, file = 0;
    for (; !ends_field(*s); s++) {
        const char c = *s;
        if (c == '/') {
            rank--;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            if (rank >= 0 && file < 8) {
                const int square = rank * 8 + file;
                int p = PieceFromChar[uint8(c)];
                if (p < WPawn || p > BKing) p = Empty;
                if (PieceType[p] == Bishop) p = (is_dark(square) ? WDarkBishop : WLightBishop) + (p & 1);
                fen.square[square] = uint8(p);
            }
            file++;
        }
    }
    return s;
}

// Castling letters count only in the order K, Q, k, q; the first other one ends them.
void read_castling(const char* s, TFen& fen) {
    if (*s == '-') s++;
    static constexpr struct { char letter; uint8 flag; } Rights[4] = {
        {'K', CastleWShort}, {'Q', CastleWLong}, {'k', CastleBShort}, {'q', CastleBLong}};
    for (const auto& right : Rights)
        if (*s == right.letter) {
            fen.castle_flags |= right.flag;
            s++;
        }
}

// A right stays only when its king and rook stand on their home squares; otherwise
// castling would move a rook that is not there.
void drop_impossible_rights(TFen& fen) {
    static constexpr struct { uint8 flag, king_square, rook_square, king, rook; } Homes[4] = {
        {CastleWShort, E1, H1, WKing, WRook}, {CastleWLong, E1, A1, WKing, WRook},
        {CastleBShort, E8, H8, BKing, BRook}, {CastleBLong, E8, A8, BKing, BRook}};
    for (const auto& home : Homes)
        if (fen.square[home.king_square] != home.king || fen.square[home.rook_square] != home.rook)
            fen.castle_flags &= uint8(~home.flag);
}

// The en-passant square is kept only on the rank it can be on for the side to move,
// when it is empty, the pushed pawn stands behind it and a pawn of the side to move
// stands beside that pawn, ready to take.
void read_en_passant(const char* s, TFen& fen) {
    const char expected_rank = fen.turn == White ? '6' : '3';
    if (s[0] < 'a' || s[0] > 'h' || s[1] != expected_rank) return;
    const int target = (s[0] - 'a') + 8 * (s[1] - '1');
    const int pushed = target ^ 8;
    const int own_pawn = WPawn + fen.turn;
    const int other_pawn = WPawn + (fen.turn ^ 1);
    if (fen.square[target] != Empty || fen.square[pushed] != other_pawn) return;
    const bool taker_west = file_of(pushed) > 0 && fen.square[pushed - 1] == own_pawn;
    const bool taker_east = file_of(pushed) < 7 && fen.square[pushed + 1] == own_pawn;
    if (taker_west || taker_east) fen.ep_square = uint8(target);
}

bool kings_adjacent(int a, int b) {
    const int file_gap = file_of(a) - file_of(b), rank_gap = rank_of(a) - rank_of(b);
    return file_gap >= -1 && file_gap <= 1 && rank_gap >= -1 && rank_gap <= 1;
}

// Is the king of the side not to move attacked by the side to move?
bool waiting_king_in_check(const TFen& fen) {
    const int me = fen.turn, opp = me ^ 1;
    const int king = lsb(fen.bb[WKing + opp]);
    const uint64 occ = fen.bb[White] | fen.bb[Black];
    if (kings_adjacent(king, lsb(fen.bb[WKing + me]))) return true;
    if (PAtt[opp][king] & fen.bb[WPawn + me]) return true;
    if (NAtt[king] & fen.bb[WKnight + me]) return true;
    const uint64 diagonal = fen.bb[WLightBishop + me] | fen.bb[WDarkBishop + me] | fen.bb[WQueen + me];
    const uint64 straight = fen.bb[WRook + me] | fen.bb[WQueen + me];
    return (bishop_attack_set(king, occ) & diagonal) || (rook_attack_set(king, occ) & straight);
}

// Why the engine cannot play the position, or nullptr when it can.
const char* refusal(TFen& fen) {
    for (int square = 0; square < 64; square++)
        if (const int p = fen.square[square]) {
            fen.bb[p] |= bit(square);
            fen.bb[p & 1] |= bit(square);
        }
    static const char* const NoKing[2] = {"White needs exactly one king", "Black needs exactly one king"};
    static const char* const ManyPawns[2] = {"White has more than 8 pawns", "Black has more than 8 pawns"};
    static const char* const ManyPieces[2] = {"White has more than 16 pieces", "Black has more than 16 pieces"};
    for (int side = White; side <= Black; side++) {
        if (popcnt(fen.bb[WKing + side]) != 1) return NoKing[side];
        if (popcnt(fen.bb[WPawn + side]) > 8) return ManyPawns[side];
        if (popcnt(fen.bb[side]) > 16) return ManyPieces[side];
    }
    if ((fen.bb[WPawn] | fen.bb[BPawn]) & (Line[0] | Line[7])) return "a pawn stands on the first or last rank";
    if (waiting_king_in_check(fen)) return "the side not to move is in check";
    return nullptr;
}

}  // namespace

const char* get_board(const char* text) {
    TFen fen;
    memset(&fen, 0, sizeof(fen));
    const char* s = read_placement(skip_blanks(text), fen);
    s = skip_blanks(s);
    if (*s == 'b') fen.turn = Black;
    s = skip_blanks(skip_field(s));
    read_castling(s, fen);
    s = skip_blanks(skip_field(s));
    read_en_passant(s, fen);
    drop_impossible_rights(fen);
    if (const char* why = refusal(fen)) return why;

    Current = Data;
    memset(&Board, 0, sizeof(Board));
    memset(Data, 0, sizeof(TData));
    memcpy(Board.square, fen.square, sizeof(Board.square));
    Data->turn = fen.turn;
    Data->castle_flags = fen.castle_flags;
    Data->ep_square = fen.ep_square;
    setup_board();
    return nullptr;
}
