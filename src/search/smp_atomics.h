// The split points' spin lock and the atomic operations on the shared masks and the
// node total. They act on the shared mapping itself, so they order the processes of
// the engine the way they would order threads: no lock object of a thread library
// is involved, and a lock left held by a killed process stays held until another
// process takes it over from the dead holder.
// Form every mask bit with bit() (a 64-bit shift): processes 32 to 63 have bits too.
#pragma once

#include "board/types.h"
#include "platform/process_roles.h"

// The processor's hint that this is a spin-wait loop.
inline void pause_hint() { __builtin_ia32_pause(); }

// The slow path of take_lock (smp.cpp): spins, pausing before each retry, until the
// lock is free; after a long spin it asks whether the holder is gone and then takes
// the lock over from it.
void wait_for_lock(volatile int& lock);

// Spin lock: 0 free, else the holder's Id + 1, so that a waiter knows whose lock it
// waits for. Acquire by a compare-exchange from 0; release by an exchange with 0.
inline void take_lock(volatile int& lock) {
    int expected = 0;
    if (!__atomic_compare_exchange_n(&lock, &expected, Id + 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
        wait_for_lock(lock);
}
inline void release_lock(volatile int& lock) { __atomic_exchange_n(&lock, 0, __ATOMIC_RELEASE); }

// Atomic OR and AND on a shared mask.
inline void set_bits(volatile int64& mask, uint64 bits) { __atomic_fetch_or(&mask, int64(bits), __ATOMIC_SEQ_CST); }
inline void clear_bits(volatile int64& mask, uint64 bits) { __atomic_fetch_and(&mask, ~int64(bits), __ATOMIC_SEQ_CST); }

// Bit-test-and-reset: clears bit index and tells whether it was set.
inline bool test_and_reset_bit(volatile int64& mask, int index) {
    return (__atomic_fetch_and(&mask, ~int64(bit(index)), __ATOMIC_SEQ_CST) & int64(bit(index))) != 0;
}

// Exchanges the mask with 0 and returns what it held.
inline uint64 take_all_bits(volatile int64& mask) { return uint64(__atomic_exchange_n(&mask, int64(0), __ATOMIC_SEQ_CST)); }

inline bool bit_is_set(int64 mask, int index) { return (uint64(mask) & bit(index)) != 0; }

// Atomic add to the shared node total.
inline void add_to_total(volatile int64& total, uint64 count) { __atomic_fetch_add(&total, int64(count), __ATOMIC_SEQ_CST); }
