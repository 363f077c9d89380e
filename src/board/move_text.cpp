#include "board/move_text.h"
#include "board/position.h"
#include "board/text_scan.h"

namespace {

// The square named by a file letter and a rank digit, or -1.
int square_from_text(const char* s) {
    if (s[0] < 'a' || s[0] > 'h') return -1;
    if (s[1] < '1' || s[1] > '8') return -1;
    return (s[0] - 'a') + 8 * (s[1] - '1');
}

int promotion_flag(char letter, int target) {
    switch (letter) {
        case 'q': return MovePromoQueen;
        case 'r': return MovePromoRook;
        case 'n': return MovePromoKnight;
        case 'b': return ((rank_of(target) ^ file_of(target)) & 1) ? MovePromoLightBishop : MovePromoDarkBishop;
        default: return 0;
    }
}

}  // namespace

void move_to_string(int move, char* string) {
    const int origin = origin_of(move), target = target_of(move);
    string[0] = char('a' + file_of(origin));
    string[1] = char('1' + rank_of(origin));
    string[2] = char('a' + file_of(target));
    string[3] = char('1' + rank_of(target));
    string[4] = 0;
    if (!is_promotion(move)) return;
    switch (move & FlagMask) {
        case MovePromoQueen: string[4] = 'q'; break;
        case MovePromoRook: string[4] = 'r'; break;
        case MovePromoKnight: string[4] = 'n'; break;
        default: string[4] = 'b'; break;
    }
    string[5] = 0;
}

int move_from_string(const char* string) {
    // Each check stops at the first bad character, so nothing past the text is read.
    const int origin = square_from_text(string);
    if (origin < 0) return 0;
    const int target = square_from_text(string + 2);
    if (target < 0 || target == origin) return 0;
    int move = make_move(origin, target);
    const int piece = Board.square[origin];
    if (piece >= WKing && (target - origin == 2 || origin - target == 2)) move |= MoveCastle;
    if (Current->ep_square && target == Current->ep_square && PieceType[piece] == Pawn && piece != Empty)
        move |= MoveEnPassant;
    if (ends_field(string[4])) return move;
    // A promotion letter after a castling or en-passant move names no move: the flag
    // fields cannot be combined.
    const int promotion = promotion_flag(string[4], target);
    if (!promotion || (move & FlagMask) || !ends_field(string[5])) return 0;
    return move | promotion;
}
