// The values of a "setoption" line: numbers and check values after the option's name.
#pragma once

#include "board/text_scan.h"
#include "board/types.h"

// The blanks between the words of an option line: the protocol text's blanks less the
// carriage return (no newline reaches an option line). uci removes the one that ends
// a CRLF line; one inside a line stays part of its word.
inline bool is_option_blank(char c) { return is_blank(c) && c != '\r'; }

// The option value that sits distance characters after the option's token (token
// runs to the end of the line), which assumes single blanks between the words.
// Nothing is read past the end of the line: a missing value reads as 0 or false.
int64 option_number(const char* token, int distance);
int option_check(const char* token, int distance);
