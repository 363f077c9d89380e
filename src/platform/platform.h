// The few operating-system services the engine needs, behind plain functions:
// clock, standard input, child processes, shared memory and system figures.
#pragma once

#include <cstddef>
#include <cstdint>

// Clock: a 32-bit millisecond tick count widened to 64 bits, and a short sleep.
int64_t get_time();
// Milliseconds from tick count from to tick count to, as the difference of the 32-bit
// ticks: right across a wrap of the tick (every 49.7 days).
inline uint32_t tick_difference(int64_t from, int64_t to) { return uint32_t(to) - uint32_t(from); }
void sleep_ms(int milliseconds);

// Standard input.
bool stdin_is_terminal();
// Drops whatever a terminal holds that has not been read yet.
void discard_terminal_input();
// Reads the next line into line (at most capacity - 1 characters, newline removed,
// always terminated). A longer line comes back in pieces. Returns the length, or
// -1 at the end of input (a last line without a newline is dropped).
int read_input_line(char* line, int capacity);
// True when a whole line is already buffered or standard input is readable (or
// cannot be polled); never waits.
bool input_line_waiting(int capacity);

// Processes.
int own_process_id();
// Called first thing in the main process: a child that ends stays ours until we
// reap it, even when whoever started us ignored child exits.
void keep_children_until_reaped();
// Called first thing in a child: it is killed when its parent ends; returns false
// when the parent is already gone.
bool bind_to_parent(int parent_id);
bool parent_alive(int parent_id);
// Starts this executable again with argv, standard streams on the null device and
// fds[i] at descriptor 3 + i. Returns the process id, or 0 with *error set.
int spawn_self(const char* const argv[], const int fds[], int fd_count, int* error);
// Both do nothing for a process id of 0 or below.
void kill_child(int pid);
void reap_child(int pid);
// Reaps the child if it has ended (a stopped child has not); never waits. True when
// it was reaped, or is no child of ours any more: its id may then name another process.
bool reap_child_if_ended(int pid);

// Shared memory: anonymous files that only the descriptor's holders can map.
// Returns a close-on-exec descriptor at 10 or above, or -1. With huge, the file
// uses huge pages and size must be a multiple of huge_page_bytes().
int create_shared_file(const char* name, uint64_t size, bool huge);
uint64_t shared_file_size(int fd);
// Maps the whole size read-write, shared; nullptr on failure.
void* map_shared_file(int fd, uint64_t size);
void unmap_shared_file(void* view, uint64_t size);
void close_descriptor(int fd);
// The system's default huge-page size, 0 when it has none.
uint64_t huge_page_bytes();

// System figures.
// Processors this process may run on.
int usable_cpu_count();
// Physical memory, lowered to a control-group limit that applies to this process.
uint64_t usable_memory_bytes();
