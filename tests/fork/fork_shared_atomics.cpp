// The split-point lock and the shared masks across real processes: forked processes
// work on one anonymous shared mapping, as the engine's processes work on the shared
// block. Each test runs its processes at once and bounds its waits in time.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "control/children.h"
#include "control/startup.h"
#include "platform/process_roles.h"
#include "process_watch.h"
#include "search/smp.h"
#include "search/smp_atomics.h"
#include "search/smp_block.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shared block and what the tests count beside it.
struct Shared {
    TSMPI smpi;
    volatile int start, done, ready, inside;
    volatile int64 counter;
    volatile int64 seen[64];
};

class SharedAtomics : public ::testing::Test {
protected:
    Shared* shared = nullptr;

    void SetUp() override {
        void* view = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(view, MAP_FAILED);
        shared = static_cast<Shared*>(view);
        Smpi = &shared->smpi;
        // As start-up does: the main process's waits reap its dead children.
        reap_lost_children = notice_lost_children;
    }
    void TearDown() override {
        for (int& pid : ChildPr) pid = 0;
        reap_lost_children = nullptr;
        Smpi = nullptr;
        munmap(shared, sizeof(Shared));
    }

    // Forks count processes that wait for a common start, run work(index) and exit
    // with 0 when it returns true.
    std::vector<pid_t> fork_processes(int count, const std::function<bool(int)>& work) {
        std::vector<pid_t> pids;
        for (int index = 0; index < count; index++) {
            const pid_t pid = fork();
            if (pid == 0) {
                while (!shared->start) pause_hint();
                _exit(work(index) ? 0 : 1);
            }
            if (pid > 0) pids.push_back(pid);
        }
        shared->start = 1;
        return pids;
    }
    // Waits for every process until the deadline; kills the late ones. True when all
    // ended in time with exit code 0.
    static bool all_succeed(const std::vector<pid_t>& pids, int seconds = 60) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        bool ok = true;
        for (pid_t pid : pids) {
            int status = 0;
            pid_t ended = 0;
            while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) usleep(1000);
            if (ended != pid) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ok = false;
                continue;
            }
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return ok;
    }
    static bool before(Clock::time_point deadline) { return Clock::now() < deadline; }
};

// One step of a wait: mostly a bare retry, so that the processes really meet on the
// mask, now and then a yield, so that a machine with fewer processors than processes
// still gets through.
void spin_wait() {
    static int steps = 0;
    if (++steps % 4096 == 0) sched_yield();
}

// Bits across the whole mask, the upper half included.
int bit_of(int index) { return (index * 9 + 5) & 63; }

TEST_F(SharedAtomics, OneLockTakenByManyProcessesGivesAnExactCount) {
    constexpr int Processes = 6, Rounds = 200000;
    volatile int& lock = shared->smpi.Sp[7].lock;
    auto pids = fork_processes(Processes, [&](int) {
        for (int i = 0; i < Rounds; i++) {
            take_lock(lock);
            // A plain read-modify-write: only the lock keeps the increments apart.
            shared->counter = shared->counter + 1;
            release_lock(lock);
        }
        return true;
    });
    EXPECT_TRUE(all_succeed(pids));
    EXPECT_EQ(shared->counter, int64(Processes) * Rounds);
    EXPECT_EQ(lock, 0);
}

TEST_F(SharedAtomics, ConcurrentOrAndAndLeaveEveryOtherBitAlone) {
    constexpr int Processes = 8, Rounds = 100000;
    volatile int64& mask = shared->smpi.searching;
    auto pids = fork_processes(Processes, [&](int index) {
        const int own = bit_of(index);
        for (int i = 0; i < Rounds; i++) {
            set_bits(mask, bit(own));
            if (!bit_is_set(mask, own)) return false;
            clear_bits(mask, bit(own));
            if (bit_is_set(mask, own)) return false;
        }
        return true;
    });
    EXPECT_TRUE(all_succeed(pids));
    EXPECT_EQ(mask, 0);
}

// Several processes report fail highs while one takes the whole mask at a time: each
// bit that was set is taken exactly once.
TEST_F(SharedAtomics, BitsSetConcurrentlyAreEachTakenOnce) {
    constexpr int Processes = 8, Rounds = 20000;
    volatile int64& mask = shared->smpi.fail_high;
    auto pids = fork_processes(Processes, [&](int index) {
        const uint64 own = bit(bit_of(index));
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < Rounds; i++) {
            while (uint64(mask) & own) {
                if (!before(deadline)) return false;
                spin_wait();
            }
            set_bits(mask, own);
        }
        return true;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    int64 total = 0;
    while (total < int64(Processes) * Rounds && before(deadline)) {
        for (uint64 taken = take_all_bits(mask); taken; taken &= taken - 1) {
            shared->seen[lsb(taken)] = shared->seen[lsb(taken)] + 1;
            total++;
        }
    }
    EXPECT_TRUE(all_succeed(pids));
    for (int index = 0; index < Processes; index++) EXPECT_EQ(shared->seen[bit_of(index)], Rounds) << index;
    EXPECT_EQ(take_all_bits(mask), 0u);
}

// The main process sets the children's stop bits; each child takes its own by
// bit-test-and-reset while the others do the same in the same word.
TEST_F(SharedAtomics, EachProcessTakesItsOwnStopBitExactlyAsOftenAsItWasSet) {
    constexpr int Processes = 8, Rounds = 20000;
    volatile int64& stop = shared->smpi.stop;
    auto pids = fork_processes(Processes, [&](int index) {
        const int own = bit_of(index);
        int64 taken = 0;
        for (;;) {
            const bool finished = shared->done;
            if (test_and_reset_bit(stop, own))
                taken++;
            else if (finished)
                break;
            else
                spin_wait();
        }
        shared->seen[own] = taken;
        return true;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    int64 sent[Processes] = {};
    bool all_sent = false;
    while (!all_sent && before(deadline)) {
        all_sent = true;
        for (int index = 0; index < Processes; index++) {
            if (sent[index] == Rounds) continue;
            all_sent = false;
            if (bit_is_set(stop, bit_of(index))) {
                spin_wait();
                continue;
            }
            set_bits(stop, bit(bit_of(index)));
            sent[index]++;
        }
    }
    while (stop && before(deadline)) spin_wait();
    shared->done = 1;
    EXPECT_TRUE(all_succeed(pids));
    for (int index = 0; index < Processes; index++) {
        EXPECT_EQ(sent[index], Rounds) << index;
        EXPECT_EQ(shared->seen[bit_of(index)], Rounds) << index;
    }
}

TEST_F(SharedAtomics, NodeTotalsFromManyProcessesAddUpExactly) {
    constexpr int Processes = 8, Rounds = 200000;
    auto pids = fork_processes(Processes, [&](int index) {
        for (int i = 0; i < Rounds; i++) add_to_total(shared->smpi.nodes, uint64(17 + index));
        return true;
    });
    EXPECT_TRUE(all_succeed(pids));
    int64 expected = 0;
    for (int index = 0; index < Processes; index++) expected += int64(17 + index) * Rounds;
    EXPECT_EQ(shared->smpi.nodes, expected);
}

// A child killed while it holds a split point's lock, after it reported a fail high
// there: after the restart clearing the lock can be taken and nothing of the old
// search is left to act on.
TEST_F(SharedAtomics, RestartClearingReleasesALockHeldByAKilledChild) {
    TSP& Sp = shared->smpi.Sp[5];
    auto pids = fork_processes(1, [&](int) {
        take_lock(Sp.lock);
        Sp.active = 1;
        Sp.finished = 1;
        set_bits(shared->smpi.fail_high, bit(5));
        set_bits(shared->smpi.active_sp, bit(5));
        set_bits(shared->smpi.searching, bit(1));
        set_bits(shared->smpi.gone, bit(3));
        shared->ready = 1;
        for (;;) pause();
        return true;
    });
    ASSERT_EQ(pids.size(), 1u);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!shared->ready && before(deadline)) usleep(1000);
    ASSERT_TRUE(shared->ready);
    ASSERT_EQ(Sp.lock, 1);
    ChildPr[1] = pids[0];

    clear_for_restart();

    EXPECT_EQ(ChildPr[1], 0);
    errno = 0;
    EXPECT_EQ(waitpid(pids[0], nullptr, WNOHANG), -1) << "the child is reaped";
    EXPECT_EQ(errno, ECHILD);
    ASSERT_EQ(Sp.lock, 0);
    EXPECT_EQ(Sp.finished, 0);
    EXPECT_EQ(Sp.active, 0);
    EXPECT_EQ(shared->smpi.fail_high, 0);
    EXPECT_EQ(shared->smpi.active_sp, 0);
    EXPECT_EQ(shared->smpi.searching, 0);
    EXPECT_EQ(shared->smpi.gone, 0);
    take_lock(Sp.lock);
    release_lock(Sp.lock);
}

// A lock held by a child that dies: the main process, waiting for it, reaps the
// child, records it as gone (its searching and stop bits cleared, its slot freed at
// once) and takes the lock over.
TEST_F(SharedAtomics, TheMainProcessTakesOverALockFromAChildThatDied) {
    TSP& Sp = shared->smpi.Sp[9];
    // Child 2 takes the lock; child 3 lives on and must not be taken for dead.
    auto pids = fork_processes(2, [&](int index) {
        Id = 2 + index;
        if (index == 0) {
            take_lock(Sp.lock);
            shared->ready = 1;
        }
        for (;;) pause();
        return true;
    });
    ASSERT_EQ(pids.size(), 2u);
    ASSERT_TRUE(eventually([&] { return shared->ready != 0; }, 30000));
    ASSERT_EQ(Sp.lock, 3) << "the holder's index + 1";
    ChildPr[2] = pids[0];
    ChildPr[3] = pids[1];
    set_bits(shared->smpi.searching, bit(0) | bit(2) | bit(3));
    set_bits(shared->smpi.stop, bit(2) | bit(3));
    ASSERT_EQ(kill(pids[0], SIGKILL), 0);
    // A wait that never ends fails the test instead of hanging it.
    alarm(30);
    take_lock(Sp.lock);
    alarm(0);
    EXPECT_EQ(Sp.lock, Id + 1);
    EXPECT_EQ(ChildPr[2], 0);
    EXPECT_EQ(ChildPr[3], pids[1]);
    EXPECT_EQ(uint64(shared->smpi.gone), bit(2));
    EXPECT_EQ(uint64(shared->smpi.searching), bit(0) | bit(3));
    EXPECT_EQ(uint64(shared->smpi.stop), bit(3));
    release_lock(Sp.lock);
    kill(pids[1], SIGKILL);
    waitpid(pids[1], nullptr, 0);
}

// A child learns from the gone mask that the holder is dead. Of the children that
// wait for the lock, exactly one takes it over; the others get it in turn.
TEST_F(SharedAtomics, ChildrenTakeOverALockFromAChildThatIsGoneOneAtATime) {
    constexpr int Waiters = 4, Rounds = 1000;
    TSP& Sp = shared->smpi.Sp[20];
    Id = 1;
    take_lock(Sp.lock);
    Id = 0;
    auto pids = fork_processes(Waiters, [&](int index) {
        parent = 0;
        Id = 2 + index;
        for (int i = 0; i < Rounds; i++) {
            take_lock(Sp.lock);
            if (shared->inside) return false;
            shared->inside = 1;
            shared->counter = shared->counter + 1;
            shared->inside = 0;
            release_lock(Sp.lock);
        }
        return true;
    });
    // The waiters spin long enough to look at the mask, and must still wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(shared->counter, 0);
    set_bits(shared->smpi.gone, bit(1));
    EXPECT_TRUE(all_succeed(pids));
    EXPECT_EQ(shared->counter, int64(Waiters) * Rounds);
    EXPECT_EQ(Sp.lock, 0);
}

// A child that is stopped (SIGSTOP) while it holds a lock has not died: the main
// process waits for it and gets the lock when the resumed child releases it.
TEST_F(SharedAtomics, ALockHeldByAStoppedChildIsWaitedForUntilItIsReleased) {
    TSP& Sp = shared->smpi.Sp[33];
    auto pids = fork_processes(1, [&](int) {
        Id = 1;
        take_lock(Sp.lock);
        raise(SIGSTOP);
        shared->counter = 1;
        release_lock(Sp.lock);
        return true;
    });
    ASSERT_EQ(pids.size(), 1u);
    ASSERT_TRUE(eventually([&] { return process_stopped(pids[0]); }, 30000));
    ChildPr[1] = pids[0];
    const pid_t resumer = fork();
    if (resumer == 0) {
        usleep(500000);
        kill(pids[0], SIGCONT);
        _exit(0);
    }
    alarm(30);
    take_lock(Sp.lock);
    alarm(0);
    EXPECT_EQ(shared->counter, 1) << "taken before the holder released it";
    EXPECT_EQ(shared->smpi.gone, 0);
    EXPECT_EQ(ChildPr[1], pids[0]);
    release_lock(Sp.lock);
    EXPECT_TRUE(all_succeed({pids[0], resumer}));
}

}  // namespace
