/*
 * Tests the descriptor listener with pipes: a test writes a byte, the listener thread calls back,
 * and the callback drains the pipe and notes its name in a Journal on which the test waits. A
 * Watch may also hold the listener thread inside its callback, so that the test decides what the
 * next wait finds ready. The listener and its table belong to the process, so the fixture closes
 * it before and after each test. Pipes and journal must outlive the running listener, which is
 * given pointers to them.
 */
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/tarvex_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

// Callbacks the listener made, in order; one may hold the listener thread until released.
class Journal
{
public:
    void record(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(name);
        m_changed.notify_all();
    }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    size_t count(const std::string& name) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), name));
    }

    // `times` is the total since the journal was made, not the number of new calls: after a first
    // call, the test waits for 2 to see another.
    bool wait_for(const std::string& name, size_t times) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, wait_limit,
            [&] { return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), name)) >= times; });
    }

    // Holds the calling (listener) thread until release().
    void hold()
    {
        std::unique_lock lock(m_mutex);
        m_holding = true;
        m_changed.notify_all();
        // The wait is bounded, so a test that fails before release() cannot block the listener,
        // and with it the closing, for ever. The release is not taken back: a later hold() returns
        // at once.
        m_changed.wait_for(lock, wait_limit, [&] { return m_released; });
    }

    // Once this returns true the listener thread is known to have entered a holding callback, and
    // what the test does until release() happens before the listener's next wait.
    bool wait_holding() const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, wait_limit, [&] { return m_holding; });
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    bool m_holding = false;
    bool m_released = false;
};

// A pipe whose read end is watched; the callback drains it and records its name.
struct Watch
{
    Watch(std::string watch_name, Journal* watch_journal, bool watch_holds = false)
        : name(std::move(watch_name))
        , journal(watch_journal)
        , holds(watch_holds)
    {
        // The read end must not block, because the callback reads until nothing is left.
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        }
    }
    ~Watch()
    {
        close(fds[0]);
        close(fds[1]);
    }
    // The listener is given the address of a Watch, and the destructor closes both descriptors, so
    // a copy would close them twice.
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    int fd() const { return fds[0]; }
    void poke() const
    {
        const char byte = 'x';
        ASSERT_EQ(write(fds[1], &byte, 1), 1);
    }

    static void on_readable(void* param)
    {
        auto* self = static_cast<Watch*>(param);
        char sink[64];
        // Drains completely, as a byte left behind would keep the pipe readable and cause another
        // call. Several pokes before the callback runs thus count as one call, so tests wait for
        // the first before they poke again.
        while (read(self->fds[0], sink, sizeof sink) > 0) { }
        self->journal->record(self->name);
        // Recorded before it holds, so the journal already shows this call while the listener
        // stands still.
        if (self->holds) {
            self->journal->hold();
        }
    }

    std::string name;
    Journal* journal;
    bool holds;
    int fds[2] = { -1, -1 };
};

int32_t add(Watch& watch)
{
    return hal_add_listen_dev(watch.fd(), &Watch::on_readable, &watch);
}

class HalListen : public ::testing::Test
{
protected:
    // A listener left running by earlier code would bring its own table entries, so each test
    // starts by closing it.
    void SetUp() override { hal_listen_close(); }
    // The listener stops before the watches go: closing a pipe makes its other end readable.
    void TearDown() override { hal_listen_close(); }

    Watch& watch(const std::string& name, bool holds = false)
    {
        // Each Watch is allocated separately, so it keeps its address while the vector grows; the
        // listener and the tests refer to it by that address.
        m_watches.push_back(std::make_unique<Watch>(name, &journal, holds));
        return *m_watches.back();
    }

    Journal journal;

private:
    std::vector<std::unique_ptr<Watch>> m_watches;
};

TEST_F(HalListen, CallsTheCallbackWithItsParameterWhenReadable)
{
    Watch& a = watch("a");
    ASSERT_EQ(add(a), 0);
    a.poke();
    ASSERT_TRUE(journal.wait_for("a", 1));
    // The second poke shows that an entry stays watched after its callback has run.
    a.poke();
    ASSERT_TRUE(journal.wait_for("a", 2));
}

TEST_F(HalListen, CallsReadyEntriesInTableOrderNotDescriptorOrder)
{
    Watch& gate = watch("gate", true);
    Watch& low = watch("low");
    Watch& high = watch("high");
    // Pipes opened later normally get higher numbers, but that depends on which ones are free. The
    // test proves nothing unless it holds, so it is checked.
    ASSERT_LT(low.fd(), high.fd());
    ASSERT_EQ(add(gate), 0);
    // Added before `low`, so that table order and descriptor order disagree.
    ASSERT_EQ(add(high), 0);
    ASSERT_EQ(add(low), 0);

    // While the gate's callback holds the listener, both become readable: the next wait sees them together.
    gate.poke();
    ASSERT_TRUE(journal.wait_holding());
    low.poke();
    high.poke();
    journal.release();
    ASSERT_TRUE(journal.wait_for("low", 1));
    ASSERT_TRUE(journal.wait_for("high", 1));
    EXPECT_EQ(journal.calls(), (std::vector<std::string> { "gate", "high", "low" }));
}

TEST_F(HalListen, HoldsTenDescriptorsAndRefusesTheEleventh)
{
    std::vector<Watch*> watches;
    for (int i = 0; i < 11; i++) {
        watches.push_back(&watch("w" + std::to_string(i)));
    }
    for (int i = 0; i < 10; i++) {
        ASSERT_EQ(add(*watches[i]), 0) << "entry " << i;
    }
    errno = 0;
    EXPECT_EQ(add(*watches[10]), -1);
    EXPECT_EQ(errno, ENOSPC);

    // Were the eleventh in the table, it would be called in the pass that calls the tenth.
    watches[10]->poke();
    watches[9]->poke();
    ASSERT_TRUE(journal.wait_for("w9", 1));
    // Another full pass gives the eleventh a second chance to be called if it were watched after
    // all.
    watches[0]->poke();
    ASSERT_TRUE(journal.wait_for("w0", 1));
    EXPECT_EQ(journal.count("w10"), 0u);
    // The refusal also shows in the table itself: there is no entry to remove.
    EXPECT_EQ(hal_sub_listen_dev(watches[10]->fd()), -1);
}

TEST_F(HalListen, RefusesDescriptorsItCannotWatch)
{
    struct Row
    {
        const char* name;
        int32_t fd;
    };
    // An fd_set holds descriptors 0 to FD_SETSIZE - 1, so FD_SETSIZE itself is the first one
    // beyond it.
    const Row rows[] = {
        { "negative", -1 },
        { "at the select() limit", FD_SETSIZE },
        { "far beyond it", 70000 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errno = 0;
        EXPECT_EQ(hal_add_listen_dev(row.fd, &Watch::on_readable, nullptr), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    // Nothing entered the table: all ten places are still free.
    std::vector<Watch*> watches;
    for (int i = 0; i < 10; i++) {
        watches.push_back(&watch("w" + std::to_string(i)));
        ASSERT_EQ(add(*watches.back()), 0) << "entry " << i;
    }
}

TEST_F(HalListen, SubRefusesWhatIsNotWatched)
{
    Watch& a = watch("a");
    Watch& b = watch("b");
    struct Row
    {
        const char* name;
        int32_t fd;
        int err;
    };
    const Row rows[] = {
        { "empty table", a.fd(), ENOENT },
        { "negative", -3, EINVAL },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errno = 0;
        EXPECT_EQ(hal_sub_listen_dev(row.fd), -1);
        EXPECT_EQ(errno, row.err);
    }
    // With one entry present, removing a different descriptor must still fail, so the lookup has
    // to compare descriptors and not just find the table non-empty.
    ASSERT_EQ(add(a), 0);
    errno = 0;
    EXPECT_EQ(hal_sub_listen_dev(b.fd()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(hal_sub_listen_dev(a.fd()), 0);
    // The second removal fails because the first one took the entry out.
    EXPECT_EQ(hal_sub_listen_dev(a.fd()), -1);
}

TEST_F(HalListen, RemovingTheHighestLeavesTheNextHighestWatched)
{
    Watch& low = watch("low");
    Watch& mid = watch("mid");
    Watch& high = watch("high");
    // The test is about the highest descriptor, so the order of the numbers is checked before it
    // is relied on.
    ASSERT_LT(low.fd(), mid.fd());
    ASSERT_LT(mid.fd(), high.fd());
    ASSERT_EQ(add(low), 0);
    ASSERT_EQ(add(high), 0);
    ASSERT_EQ(add(mid), 0);
    ASSERT_EQ(hal_sub_listen_dev(high.fd()), 0);

    // The first wake may still use the old set; after it the set is rebuilt up to the new highest.
    mid.poke();
    ASSERT_TRUE(journal.wait_for("mid", 1));
    // This wake depends on the rebuilt set: were its upper bound too low, `mid` would never be
    // seen again.
    mid.poke();
    ASSERT_TRUE(journal.wait_for("mid", 2));
    low.poke();
    ASSERT_TRUE(journal.wait_for("low", 1));
}

TEST_F(HalListen, SubTakesEffectWhenTheListenerNextWakes)
{
    Watch& a = watch("a");
    Watch& b = watch("b");
    ASSERT_EQ(add(a), 0);
    ASSERT_EQ(add(b), 0);
    ASSERT_EQ(hal_sub_listen_dev(a.fd()), 0);
    b.poke();
    ASSERT_TRUE(journal.wait_for("b", 1));
    // b is entry 0 now; a is out of the set for every later wait.
    a.poke();
    // `a` became readable before `b`, so a pass that finds `b` would have found `a` too if it were
    // still watched.
    b.poke();
    ASSERT_TRUE(journal.wait_for("b", 2));
    EXPECT_EQ(journal.count("a"), 0u);
}

TEST_F(HalListen, EmptyingTheTableFreesEveryPlace)
{
    std::vector<Watch*> watches;
    for (int i = 0; i < 10; i++) {
        watches.push_back(&watch("w" + std::to_string(i)));
        ASSERT_EQ(add(*watches.back()), 0);
    }
    // Goes from the last entry to the first, so each removal takes the end of the table, down to
    // the empty one.
    for (int i = 9; i >= 0; i--) {
        ASSERT_EQ(hal_sub_listen_dev(watches[i]->fd()), 0) << "entry " << i;
    }
    for (int i = 0; i < 10; i++) {
        ASSERT_EQ(add(*watches[i]), 0) << "entry " << i;
    }
    // The last place taken again must also be served, not merely accepted.
    watches[9]->poke();
    ASSERT_TRUE(journal.wait_for("w9", 1));
}

// Atomic because the handler runs on the listener thread while the test thread reads the count.
std::atomic<int> g_signals { 0 };

void count_signal(int)
{
    g_signals.fetch_add(1);
}

TEST_F(HalListen, ASignalInterruptingItsWaitDoesNotEndTheListener)
{
    struct sigaction action
    {
    };
    action.sa_handler = count_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: select() fails with EINTR
    struct sigaction previous
    {
    };
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    Watch& a = watch("a");
    ASSERT_EQ(add(a), 0);
    const int before = g_signals.load();
    // Sent to the listener thread itself; a signal to the process could be handled by another
    // thread and leave the listener's wait undisturbed.
    ASSERT_EQ(pthread_kill(thread_listen, SIGUSR1), 0);
    // The handler must have run before the poke, so that the callback shows a listener that lived
    // on after the signal.
    ASSERT_TRUE(wait_until([&] { return g_signals.load() > before; }));
    a.poke();
    // A check that does not end the test, so the signal action is restored below even when it
    // fails.
    EXPECT_TRUE(journal.wait_for("a", 1));

    hal_listen_close();
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST_F(HalListen, CloseStopsItsThreadAndForgetsTheTable)
{
    // Both counts are taken before the pipes and the listener exist, as the level to which closing
    // must return.
    const int threads = thread_count();
    const int descriptors = descriptor_count();
    {
        // These watches belong to the block and not to the fixture, so their pipes are closed
        // before the descriptors are counted again. The listener is closed inside the block, while
        // the pipes are still open.
        Watch a("a", &journal);
        Watch b("b", &journal);
        ASSERT_EQ(add(a), 0);
        ASSERT_EQ(add(b), 0);
        EXPECT_EQ(thread_count(), threads + 1);
        EXPECT_EQ(hal_listen_init(), 0) << "a running listener is kept";
        EXPECT_EQ(thread_count(), threads + 1);
        ASSERT_EQ(hal_listen_close(), 0);
        // A closed listener has no entries left, so removal fails although the pipes are still
        // open.
        EXPECT_EQ(hal_sub_listen_dev(a.fd()), -1);
        EXPECT_EQ(hal_sub_listen_dev(b.fd()), -1);
    }
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(descriptor_count(), descriptors);
    // Closing a stopped listener succeeds, which the fixture relies on when it closes before and
    // after each test.
    EXPECT_EQ(hal_listen_close(), 0);
}

TEST_F(HalListen, InitStartsTheThreadWithoutTouchingTheTable)
{
    const int threads = thread_count();
    ASSERT_EQ(hal_listen_init(), 0);
    EXPECT_EQ(thread_count(), threads + 1);
    Watch& a = watch("a");
    // The listener runs, yet there is nothing to remove: starting it added no entry.
    EXPECT_EQ(hal_sub_listen_dev(a.fd()), -1);
    ASSERT_EQ(add(a), 0);
    a.poke();
    EXPECT_TRUE(journal.wait_for("a", 1));
}

} // namespace
