// Hands a split node's position from its owner to the processes that join it,
// through the split point's TPos in the shared block.
#pragma once

#include "search/smp_block.h"

// Publishes the position of *Current (the split node, at height Current - Data): its
// record's position fields, the squares, the keys since the last irreversible move
// (at most 100, newest first), the killers of the records below it and the hash date.
void send_position(TPos* Pos);
// Sets the position up in *Current, which the caller points at the split node's own
// height so that heights and mate scores mean the same in every process. With
// copy_stack the key history is rebuilt from Pos (the node's key at Stack[ply]),
// else only sp is taken back. Only the records after Current up to Data[DataSize - 1]
// get killers. The evaluation fields are not transferred.
void retrieve_position(TPos* Pos, int copy_stack);
// Rebuilds Board from the squares in Pos.
void retrieve_board(TPos* Pos);
