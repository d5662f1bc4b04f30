#pragma once

#include <functional>

class QCoreApplication;

namespace kelta::queued_hand_over
{

// ThreadSanitizer cannot see a queued signal pass between threads: the system Qt is not built with it, so the lock
// of Qt's event queue and the reference counts of what Qt keeps for a queued call (the copied arguments, the
// connection's slot object) are hidden from it, and their hand-over and release would look raced. A thread that
// emits towards objects of another thread therefore emits through emit_across(): what it wrote before is handed to
// the threads that watch(), which take it up before delivering any event, and the emission itself runs out of the
// sanitizer's sight. Direct receivers called by the emission are out of its sight as well. A queued call dropped
// undelivered, with a receiver destroyed while the emitting thread still runs, is not taken up: its release looks
// raced unless the receiver's thread has synchronised with the emitting one (stopped or joined it) first. Without
// ThreadSanitizer emit_across() only runs the emission and watch() does nothing.

// Runs `emission`, then lets go of it and of what it captured before returning: a value moved into it is let go of
// out of sight too, so that the emitting thread keeps no hold of its own on what it emitted.
void emit_across(std::function<void()> emission);
// Takes the hand-overs up before each event that the application's thread delivers.
void watch(QCoreApplication& app);

} // namespace kelta::queued_hand_over
