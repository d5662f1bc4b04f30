#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kelta
{

// The thread under a reader worker: one body run per start request, the way a thread is started again after
// each run, but on a plain std::thread that waits between runs. A start that comes while a run is past its last
// pass is kept and followed by a new run, and a stop withdraws it: no request is lost. The run flag is atomic.
// The thread shares its state with the body, so that it may be left blocked in a device read at shutdown.
class RunThread
{
public:
    // What the body uses on the thread; it outlives the RunThread while a left thread ends.
    class Control
    {
    public:
        ~Control();
        Control(const Control&) = delete;
        Control& operator=(const Control&) = delete;

        // Whether another pass may begin: the run flag is set and the thread is not shut down. When it may not,
        // the run counts as ending from here, so a start made from now on gives a new run.
        bool pass_may_go_on();
        // The run will make no further pass (it delivered its result).
        void mark_ending();
        // Around a device read that may block; shutdown leaves the thread in it.
        void enter_read();
        void leave_read();
        // Waits `pause` unless the run flag is cleared or the thread is shut down meanwhile.
        void pause(std::chrono::milliseconds pause);
        // Calls `emission` unless the owner shut the thread down; shutdown waits for an emission under way.
        // This is no guard against stale results (the code manager's activation count is): a thread left in a
        // device read at shutdown outlives its owner, and the gate keeps its late emission off the freed owner
        // (without it, a worker destroyed during a read crashes when the read ends). The emission goes through
        // queued_hand_over::emit_across, so what it emits is best moved into it.
        void emit_unless_shut_down(std::function<void()> emission);

    private:
        friend class RunThread;
        struct State;
        explicit Control(std::function<void(Control&)> body);
        void loop();

        std::unique_ptr<State> m_state;
    };

    // `body` runs on the thread once per run.
    explicit RunThread(std::function<void(Control&)> body);
    ~RunThread();
    RunThread(const RunThread&) = delete;
    RunThread& operator=(const RunThread&) = delete;

    // Starts a run unless one is going on; a run that is ending is followed by a new one.
    void start();
    // A run is going on (or ending).
    bool is_alive() const;

    bool is_running() const;
    // Sets the run flag; returns whether it was clear.
    bool set_running();
    // Clears the run flag, withdraws a start that waits for the end of a run and ends a pause at once; returns
    // whether the flag was set.
    bool clear_running();

    // Waits until no run is going on (or the thread is shut down).
    void wait_until_idle();

    // Ends the thread: waits for it unless it is blocked in a read, and then leaves it to end by itself after
    // the read, emitting nothing. Later starts do nothing. Called by the destructor.
    void shutdown();

private:
    std::shared_ptr<Control> m_control;
    std::thread m_thread;
};

} // namespace kelta
