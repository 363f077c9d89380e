#include <errno.h>
#include <poll.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Input is read in large blocks; lines are handed out from here. Twice the longest
// piece, so a whole piece always fits behind the unread rest.
constexpr int BufferSize = 1 << 17;
char Buffer[BufferSize];
int Begin = 0, End = 0;

// The longest piece a caller's buffer takes, and never more than half of ours.
int longest_piece(int capacity) { return capacity - 1 < BufferSize / 2 ? capacity - 1 : BufferSize / 2; }

// Index of the newline that ends the first buffered line, or -1.
int buffered_newline() {
    const void* newline = memchr(Buffer + Begin, '\n', size_t(End - Begin));
    return newline ? int(static_cast<const char*>(newline) - Buffer) : -1;
}

// Moves the unread rest to the front and reads once more; false at the end of input.
bool fill_buffer() {
    if (Begin > 0) {
        memmove(Buffer, Buffer + Begin, size_t(End - Begin));
        End -= Begin;
        Begin = 0;
    }
    for (;;) {
        ssize_t n = read(0, Buffer + End, size_t(BufferSize - End));
        if (n > 0) {
            End += int(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // Input handed over non-blocking is empty for now, not ended: wait for it.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd request{0, POLLIN, 0};
            poll(&request, 1, -1);
            continue;
        }
        // A read error is as final as the end of input.
        return false;
    }
}

}  // namespace

bool stdin_is_terminal() { return isatty(0) != 0; }

void discard_terminal_input() { tcflush(0, TCIFLUSH); }

int read_input_line(char* line, int capacity) {
    int longest = longest_piece(capacity);
    for (;;) {
        int newline = buffered_newline();
        int available = End - Begin;
        if (newline >= 0 || available >= longest) {
            int length = newline >= 0 ? newline - Begin : longest;
            if (length > longest) length = longest;
            memcpy(line, Buffer + Begin, size_t(length));
            line[length] = 0;
            Begin += length;
            // The newline goes with the piece that reaches it.
            if (Begin < End && Buffer[Begin] == '\n') Begin++;
            return length;
        }
        if (!fill_buffer()) {
            // The unfinished last line is never executed.
            Begin = End = 0;
            return -1;
        }
    }
}

bool input_line_waiting(int capacity) {
    if (buffered_newline() >= 0 || End - Begin >= longest_piece(capacity)) return true;
    pollfd request{0, POLLIN, 0};
    int ready;
    do ready = poll(&request, 1, 0);
    while (ready < 0 && errno == EINTR);
    // Readable, hung up, or not pollable at all: the next read will tell.
    return ready != 0;
}
