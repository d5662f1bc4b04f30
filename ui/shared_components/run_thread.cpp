/*
 * Keeps one thread alive and calls the given body on it once per requested run. The owner's calls
 * change the shared State under its mutex and wake the thread, while the body reports back through
 * Control before each pass, around device reads and when it is about to end. The phase decides
 * what a start request does: it begins a run when idle, is dropped while running, and is
 * remembered while ending. Shutdown is final.
 */
#include "ui/shared_components/run_thread.h"

#include "log/logger.h"
#include "src/utils/queued_hand_over.h"
#include "ui/error_report.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace kelta
{
namespace
{

// request_run moves Idle to Running, the body moves Running to Ending, and loop returns to Idle or
// goes straight to Running for a pending start.
enum class Phase
{
    Idle, // between runs
    Running, // in its passes
    Ending, // past its last pass: a start now needs a new run
};

} // namespace

struct RunThread::Control::State
{
    std::function<void(Control&)> body;

    // Written by the owner's thread, read by the worker thread at every pass.
    std::atomic<bool> is_running { true };

    // Guards the phase and the flags below, up to in_read.
    mutable std::mutex mutex;
    // Shared by three waits: loop for a run, pause for a stop and wait_until_idle for the end of a
    // run. Hence notify_all, as notify_one could wake the wrong one.
    std::condition_variable wake;
    Phase phase = Phase::Idle;
    bool run_requested = false;
    bool start_pending = false;
    bool shutting_down = false;
    bool in_read = false;

    // Held around each emission: once shutdown has held it, the owner is never reached again.
    std::mutex emit_mutex;
    bool emits_closed = false;

    // Under mutex.
    void request_run()
    {
        if (shutting_down) {
            return;
        }
        // The phase changes here, before the thread wakes, so is_alive is true as soon as start
        // returns. A request during Running needs nothing, since the current run serves it.
        if (phase == Phase::Idle) {
            phase = Phase::Running;
            run_requested = true;
            wake.notify_all();
        } else if (phase == Phase::Ending) {
            start_pending = true;
        }
    }
};

RunThread::Control::Control(std::function<void(Control&)> body)
    : m_state(std::make_unique<State>())
{
    m_state->body = std::move(body);
}

RunThread::Control::~Control() = default;

void RunThread::Control::loop()
{
    State& s = *m_state;
    while (true) {
        {
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&s] { return s.run_requested || s.shutting_down; });
            if (s.shutting_down) {
                return;
            }
            s.run_requested = false;
        }
        // Nothing may leave the thread.
        try {
            // Called without the mutex, because the body's Control calls lock it themselves.
            s.body(*this);
        } catch (...) {
            handle_current_exception([](const std::exception& e) {
                KLOG_ERROR(log::get_logger(QStringLiteral("RunThread")), "Unexpected error: %s", error_text(e));
            });
        }
        std::lock_guard lock(s.mutex);
        // Covers a body that threw between enter_read and leave_read.
        s.in_read = false;
        // The pending start is checked under the same lock that sets the phase, so a request comes
        // either before it and is seen here, or after it and finds Idle.
        if (s.start_pending && !s.shutting_down) {
            s.start_pending = false;
            s.phase = Phase::Running;
            s.run_requested = true;
        } else {
            s.phase = Phase::Idle;
            s.wake.notify_all();
        }
    }
}

bool RunThread::Control::pass_may_go_on()
{
    // The test and the move to Ending share one lock. A restart that comes before it lets the run
    // go on; one that comes after finds Ending and is kept as pending.
    std::lock_guard lock(m_state->mutex);
    if (m_state->is_running.load() && !m_state->shutting_down) {
        return true;
    }
    m_state->phase = Phase::Ending;
    return false;
}

void RunThread::Control::mark_ending()
{
    std::lock_guard lock(m_state->mutex);
    m_state->phase = Phase::Ending;
}

void RunThread::Control::enter_read()
{
    std::lock_guard lock(m_state->mutex);
    m_state->in_read = true;
}

void RunThread::Control::leave_read()
{
    std::lock_guard lock(m_state->mutex);
    m_state->in_read = false;
}

void RunThread::Control::pause(std::chrono::milliseconds pause)
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    // Only a cleared flag or a shutdown cuts the wait short; other wake-ups resume it for the time
    // left.
    s.wake.wait_for(lock, pause, [&s] { return !s.is_running.load() || s.shutting_down; });
}

void RunThread::Control::emit_unless_shut_down(std::function<void()> emission)
{
    // A shutdown that arrives during an emission waits here until it has been handed over. The
    // state mutex stays free meanwhile.
    std::lock_guard lock(m_state->emit_mutex);
    if (!m_state->emits_closed) {
        // The owner's receivers are on the GUI thread.
        queued_hand_over::emit_across(std::move(emission));
    }
}

RunThread::RunThread(std::function<void(Control&)> body)
    : m_control(new Control(std::move(body)))
{
    // The thread's copy of m_control keeps the state alive after a detach.
    m_thread = std::thread([control = m_control] { control->loop(); });
}

RunThread::~RunThread()
{
    shutdown();
}

void RunThread::start()
{
    std::lock_guard lock(m_control->m_state->mutex);
    m_control->m_state->request_run();
}

bool RunThread::is_alive() const
{
    std::lock_guard lock(m_control->m_state->mutex);
    return m_control->m_state->phase != Phase::Idle;
}

bool RunThread::is_running() const
{
    return m_control->m_state->is_running.load();
}

bool RunThread::set_running()
{
    std::lock_guard lock(m_control->m_state->mutex);
    return !m_control->m_state->is_running.exchange(true);
}

bool RunThread::clear_running()
{
    auto& s = *m_control->m_state;
    // The flag is atomic, yet the lock is needed: without it the change could fall between the
    // test and the sleep in pause, and the wake-up would be lost.
    std::lock_guard lock(s.mutex);
    if (!s.is_running.exchange(false)) {
        return false;
    }
    // The last request wins.
    s.start_pending = false;
    s.wake.notify_all();
    return true;
}

void RunThread::wait_until_idle()
{
    auto& s = *m_control->m_state;
    std::unique_lock lock(s.mutex);
    // Must not be called from the body, which would wait for its own end. It does not stop the
    // run; the caller clears the flag first.
    s.wake.wait(lock, [&s] { return s.phase == Phase::Idle || s.shutting_down; });
}

void RunThread::shutdown()
{
    auto& s = *m_control->m_state;
    bool blocked_in_read = false;
    {
        std::lock_guard lock(s.mutex);
        s.shutting_down = true;
        s.start_pending = false;
        blocked_in_read = s.in_read;
        s.wake.notify_all();
    }
    {
        // Emissions are closed before the thread is joined or let go, since a detached thread may
        // still return from its read with a code. The two mutexes are never held together here.
        std::lock_guard lock(s.emit_mutex);
        s.emits_closed = true;
    }
    // A second call ends here, as when the owner shuts down and the destructor does so again.
    if (!m_thread.joinable()) {
        return;
    }
    if (blocked_in_read) {
        // A device read cannot always be cut short; the thread keeps the shared state and ends after it.
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

} // namespace kelta
