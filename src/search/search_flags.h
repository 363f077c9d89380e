// The flags word of the search routines: bits 0-15 a move (the first move to try; in
// the exclusion searches the move to leave out), bits 16-19 the extension given to
// the move that led to the node, and the single bits below. Callers build it only
// through the helpers here, and the routines read it through them or the bit names.
//
// A caller that leaves out EntryEval promises that the record's evaluation fields
// (the attack and x-ray sets, the passers, the static score) already describe the
// position: the in-check test, the generators, the legality filter and the pruning
// read them as they are. Each helper without it says why the promise holds.
#pragma once

#include "board/types.h"

inline constexpr int QHashProbe = 0x100000;    // the quiescence search probes the table
inline constexpr int EntryChecks = 0x200000;   // mate distance, height, 50 moves, repetition
inline constexpr int EntryEval = 0x400000;     // evaluate on entry
inline constexpr int NoNullIid = 0x800000;     // no internal deepening, static pruning, null move
inline constexpr int KeepKillers = 0x1000000;  // cut-offs leave the killers alone
inline constexpr int NeedBestMove = 0x2000000; // a bound without a move does not end the node
inline constexpr int FirstTry = QHashProbe | EntryChecks | EntryEval;  // 0x700000
inline constexpr int FullReSearch = FirstTry | NoNullIid;              // 0xf00000
// The internal deepening's search of the node itself, shallower, for a move to try first.
inline constexpr int DeepeningTry = NeedBestMove | KeepKillers | NoNullIid | QHashProbe;  // 0x3900000

inline constexpr int ExtensionShift = 16;

// The extension given to the move that led to the node, 0 to 3.
inline int prev_ext_of(int flags) { return (flags >> ExtensionShift) & 15; }

// Only the extension of the move that led here: the flags of a PV search's child
// (pv_search runs its entry checks and evaluates every node whatever the flags say).
inline int extension_flags(int ext) { return ext << ExtensionShift; }
// A move's first search in a zero-window child: entry checks, evaluation, and the
// quiescence search's table probe.
inline int first_try(int ext) { return extension_flags(ext) | FirstTry; }
// The search at full depth of a move whose reduced try failed high, and of a hash
// move that the table already proves: as the first try, without null move, internal
// deepening or static pruning, which would only repeat what is known.
inline int full_re_search(int ext) { return extension_flags(ext) | FullReSearch; }
// The same flags with the evaluation left out: the caller evaluated the position
// after making the move (to test the mover's king), so its sets are fresh.
inline int already_evaluated(int flags) { return flags & ~EntryEval; }

// The node itself searched again shallower, hash_move first: the same record, which
// is evaluated already, and whose entry checks ran.
inline int deepening_try(int hash_move) { return hash_move | DeepeningTry; }
// The reply to a null move: the null move carried the evaluation over, and it reset
// the reversible-move count, so that no draw test applies.
inline constexpr int NullMoveReply = QHashProbe;
// A node in check goes on in the search of evasions with its own flags, once its entry
// checks ran and it was evaluated.
inline int checks_done(int flags) { return flags & ~(EntryChecks | EntryEval); }
// The quiescence search of a zero-window node near the horizon (shallow razoring): its
// move hint, and the table probe; the node is evaluated and its entry checks ran.
inline int razoring_flags(int flags) { return move_of(flags) | QHashProbe; }
// The exclusion searches of the singular test: the move to leave out and nothing else
// (the same node: evaluated, its entry checks done).
inline int excluding(int move) { return move; }
// The internal deepening of a PV node searches it again with hash_move in the move
// bits and no extension of its own.
inline int move_hint(int move) { return move; }
