// What a search routine must leave as it found it: the board, the record pointer, the
// key stack and the current ply record (its move list aside, which the legal-move
// generator uses as scratch). A routine that picks moves at the node may leave its
// ordering fields (stage, killers, refutations, mask, list pointers) behind, not the
// position and evaluation fields. One that was to make no move at all also leaves
// the record above the current one and the node count alone.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"

struct TSearchSnapshot {
    TBoard board;
    TData record;  // a byte copy
    std::vector<unsigned char> next;
    TData* current;
    int sp;
    std::vector<uint64> stack;  // Stack[0 .. sp + 1]
    uint64 key;
    uint64 nodes;
};

inline std::vector<unsigned char> record_bytes(const TData* d, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(bytes, bytes + size);
}

inline TSearchSnapshot take_snapshot() {
    TSearchSnapshot s;
    s.board = Board;
    memcpy(&s.record, Current, sizeof(TData));
    s.next = Current < Data + DataSize - 1 ? record_bytes(Current + 1, sizeof(TData)) : std::vector<unsigned char>();
    s.current = Current;
    s.sp = sp;
    s.stack.assign(Stack, Stack + sp + 2);
    s.key = Current->key;
    s.nodes = nodes;
    return s;
}

enum TLeft { Untouched, MovesTakenBack, OrderingFieldsUsed };

// The position and evaluation fields of a record are equal.
inline bool same_position_fields(const TData& a, const TData& b) {
    return !memcmp(&a, &b, offsetof(TData, mask)) && a.turn == b.turn && a.castle_flags == b.castle_flags
        && a.ply == b.ply && a.ep_square == b.ep_square && a.capture == b.capture && a.piece == b.piece
        && a.score == b.score && a.mul == b.mul && a.move == b.move && a.material == b.material && a.pst == b.pst;
}

// Empty when nothing changed, else what did.
inline std::string changes_since(const TSearchSnapshot& s, TLeft left) {
    if (Current != s.current) return "the record pointer";
    if (sp != s.sp) return "sp";
    if (memcmp(&Board, &s.board, sizeof(TBoard))) return "the board";
    if (Current->key != s.key) return "the key";
    if (std::vector<uint64>(Stack, Stack + sp + 1) != std::vector<uint64>(s.stack.begin(), s.stack.end() - 1))
        return "the key stack";
    if (!same_position_fields(*Current, s.record))
        return "the position or evaluation fields of the ply record";
    if (left == OrderingFieldsUsed) return "";
    if (memcmp(Current, &s.record, offsetof(TData, moves))) return "the ply record";
    if (left == MovesTakenBack) return "";
    if (!s.next.empty() && record_bytes(Current + 1, sizeof(TData)) != s.next) return "the next ply record";
    if (Stack[sp + 1] != s.stack.back()) return "the key stack above sp";
    if (nodes != s.nodes) return "the node count (a move was made)";
    return "";
}
