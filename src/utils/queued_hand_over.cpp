#include "src/utils/queued_hand_over.h"

#include <QCoreApplication>
#include <QObject>

#if defined(__SANITIZE_THREAD__)
#define KELTA_HAND_OVER_SEEN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELTA_HAND_OVER_SEEN 1
#endif
#endif

#ifdef KELTA_HAND_OVER_SEEN
#include <sanitizer/tsan_interface.h>

// In the runtime, not in its public header.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace kelta::queued_hand_over
{

#ifdef KELTA_HAND_OVER_SEEN

namespace
{

// Released by each emitting thread, acquired by the delivering one.
char g_hand_over;

class Watch : public QObject
{
public:
    using QObject::QObject;

    // Leaves the event unread: Qt made it on the emitting thread, out of sight.
    bool eventFilter(QObject*, QEvent*) override
    {
        __tsan_acquire(&g_hand_over);
        return false;
    }
};

// Keeps the sanitizer's eyes shut until the emission has been let go of, however the emission ends (a direct
// receiver may throw).
class OutOfSight
{
public:
    explicit OutOfSight(std::function<void()>& emission)
        : m_emission(emission)
    {
        __tsan_ignore_thread_begin();
    }
    ~OutOfSight()
    {
        m_emission = nullptr;
        __tsan_ignore_thread_end();
    }
    OutOfSight(const OutOfSight&) = delete;
    OutOfSight& operator=(const OutOfSight&) = delete;

private:
    std::function<void()>& m_emission;
};

} // namespace

void emit_across(std::function<void()> emission)
{
    __tsan_release(&g_hand_over);
    const OutOfSight out_of_sight(emission);
    emission();
}

void watch(QCoreApplication& app)
{
    app.installEventFilter(new Watch(&app));
}

#else

void emit_across(std::function<void()> emission)
{
    emission();
}

void watch(QCoreApplication&)
{
}

#endif

} // namespace kelta::queued_hand_over
