// The "setoption" command.
#pragma once

// Executes a "setoption" line; an option that needs new mappings or processes
// jumps to the restart point and leaves the rest of the line unread.
void set_option(const char* line);
