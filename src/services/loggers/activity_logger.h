#pragma once

#include "src/entities/booking.h"
#include "src/entities/booking_activity.h"
#include "src/entities/lockercell.h"
#include "src/utils/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kelta
{

// Records every attempt at a code as a code activity with the kiosk's safety level after it (100 trusted,
// 0 blocked), and the booking activity of an opening. The blocked state lives in the database, as the level of
// the newest code activity; the logger keeps nothing but its settings.
//
// Settings, read once by the constructor and compared as exact texts:
// - SCREEN_LOCK: "1" lowers the level by 40 at each refused code, "0" by nothing. Unset or any other value
//   takes the step of "1": a kiosk whose lock setting is missing or mistyped must still lock.
// - STOVANE_LOCKER_PILOT (default "0"): "0" when the kiosk writes the booking activities itself, "1" when the
//   locker-opening service does and the newest one in the table stands for the opening.
class ActivityLogger
{
public:
    ActivityLogger();

    // A successful opening. Level 100 for "A200", "A201" and "A203"; otherwise 90, or 50 right after a refused
    // code or after an offline opening ("A202") at 50. Then the booking activity (written here with the pilot
    // setting "0", else the newest one of the cell and booking), the booking's new state, and the extras, which go
    // to that activity. The first failing step ends it with its error.
    // Throws ActionNotFound (no action), UnsupportedAction, ValueError "Works only with success codes." before
    // anything is read or written, and whatever the repositories throw.
    bool log_success(const QString& opening_code, const std::optional<QString>& action, const QString& success_code,
        const Lockercell& lockercell, const std::optional<Booking>& booking = std::nullopt,
        const std::optional<JsonValue>& extra = std::nullopt);
    // What recording an opening whose door has opened did: the opening's booking activity when it was written or
    // found, and each step that failed ("the code activity", "the booking activity", "the booking update", "the
    // answers"), with its reason.
    struct RecordedOpening
    {
        std::optional<BookingActivity> booking_activity;
        QStringList failures;
    };
    // log_success for a door that has opened: every step is tried even when an earlier one failed, and a failure is
    // noted rather than thrown, since nothing can take the opening back. With the pilot setting "0" the booking
    // activity is the row written here; otherwise the one the locker service wrote for this opening: the newest of
    // the cell, and of the booking when there is one, above `written_after`, the table's last key before the request
    // (none: any). The answers go to that activity only, never to another visit's. Throws only what log_success
    // throws before anything is read or written.
    RecordedOpening record_opening(const QString& opening_code, const std::optional<QString>& action,
        const QString& success_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
        const std::optional<JsonValue>& extra, const std::optional<qint64>& written_after);
    // The record of a badge or agent opening whose door has opened, whose booking activity the locker pilot or the
    // locker service wrote: that activity, the newest of the cell above `written_after`, and the answers attached to
    // it; each failure noted, nothing thrown.
    static RecordedOpening record_identified_opening(
        const Lockercell& lockercell, const std::optional<JsonValue>& extra, qint64 written_after);
    // A refused code. Level 100 for "A600", "A601" and "A602" (internal errors cost no attempt); 80 with no
    // attempt in the last ten minutes or after a success; else the last level minus the step, not below 0.
    // The attempt is stored, then a level of 0 throws BlockedError. Throws ValueError
    // "Works only with error codes." before anything is read or written.
    bool log_failure(const QString& opening_code, const QString& error_code,
        const std::optional<Lockercell>& lockercell = std::nullopt,
        const std::optional<Booking>& booking = std::nullopt);

    // The booking activity of an opening, then the booking's state and last action from it. The badge and
    // personal-code variants take the user from the badge or personal code (whose look-up errors pass) and the
    // object from the cell's current booking, none when the cell number is unknown.
    static bool _log_booking_activity(const QString& opening_code, const QString& action, const Lockercell& lockercell,
        const std::optional<Booking>& booking = std::nullopt);
    static bool _log_booking_activity_rfid(const QString& opening_code, const QString& action, const QString& rfid,
        const Lockercell& lockercell, const std::optional<Booking>& booking = std::nullopt);
    static bool _log_booking_activity_personal_code(const QString& opening_code, const QString& action,
        const QString& personal_code, const Lockercell& lockercell,
        const std::optional<Booking>& booking = std::nullopt);

    // The answers to the screen lock's challenge: "A210" at 100 ends a lock, "A410" at 0 starts a new one.
    static void log_unlocking_success(const QString& unlocking_code);
    static void log_unlocking_failure(const QString& unlocking_code);

    // SCREEN_LOCK as read, none when unset.
    const std::optional<QString>& screen_lock() const { return m_screen_lock; }
    const QString& stovane_locker_pilot() const { return m_stovane_locker_pilot; }
    // The step of a refused code.
    int pourcentage() const { return m_pourcentage; }

private:
    // The steps of an opening's record; `keep_going` notes each failure and goes on, else the first one throws.
    RecordedOpening record_steps(const QString& opening_code, const std::optional<QString>& action,
        const QString& success_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
        const std::optional<JsonValue>& extra, const std::optional<qint64>& written_after, bool keep_going);

    std::optional<QString> m_screen_lock;
    QString m_stovane_locker_pilot;
    int m_pourcentage = 0;
};

} // namespace kelta
