#pragma once

#include "src/utils/clock.h"
#include "ui/page_templates/frame_page.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kelta
{

class LockingService;

// The lock-out page: the lock picture, two messages, the time the lock has left and a button to the operator
// unlock page. The end of the lock is read from the locking service once per showing, and again when an unlock
// attempt is recorded; between reads the page counts down in real time, whatever the local clock does. The count-down
// keeps running while other pages are shown, without reading anything, and sends the kiosk to "Home" when it reads
// "0:00:00", whichever page is shown then.
class Screen_lock : public FramePage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Screen_lock";
    // The count-down's step.
    static constexpr int COUNT_DOWN_INTERVAL_MS = 70;
    // While the end of the lock cannot be read, the page, when shown, tries again this long after a failure (at
    // least the database's connect time-out, so that the screen stays responsive between attempts).
    static constexpr int READ_RETRY_MS = 5000;

    Screen_lock(PageArgs args, PageServices services);
    ~Screen_lock() override;

    void build() override;
    void refresh_ui() override;

    // Builds the widget tree; called once by build().
    virtual void init_ui();

    QTimer* timer = nullptr;
    std::unique_ptr<LockingService> lockingService;
    int read_retry_ms = READ_RETRY_MS;

    QFrame* global_container = nullptr;
    QLabel* logo_label = nullptr;
    QLabel* lock_message = nullptr;
    QLabel* try_again_message = nullptr;
    QLabel* count_down = nullptr;
    QPushButton* unlock_button = nullptr;

public slots:
    // One step of the count-down: the time left until the known end, its first seven characters shown, and at
    // "0:00:00" the timer stops and the kiosk goes "Home". Never lets an error out; a failed read leaves the
    // label and the timer as they were.
    void refresh_count_down();

private:
    // Reads the end of the lock; a failure is logged and keeps the end read before, if any.
    void read_lock_end();

    // Whether a read has succeeded yet, and what it gave (none: no lock).
    bool m_lock_end_known = false;
    std::optional<clock::Instant> m_lock_end;
    bool m_read_failed = false;
    QElapsedTimer m_since_failed_read;
};

} // namespace kelta
