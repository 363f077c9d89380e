// The "position" command.
#pragma once

// Sets up the position of a "position" line and makes its moves at the root.
void get_position(char* string);
