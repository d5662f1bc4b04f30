/*
 * Turns a badge into its user's cells or bookings. Each public method gives look_up its own log
 * lines and a query; look_up finds the badge, runs the query on it and logs what fails. Callers
 * get the original error, so they must handle whatever the repositories throw.
 */
#include "src/services/opening_codes/rfid/opening_rfid.h"

#include "log/logger.h"
#include "src/errors/badge_errors.h"
#include "src/errors/booking_errors.h"
#include "src/repositories/badge_repository.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/services/opening_codes/caught_error_text.h"

#include <type_traits>

namespace kelta
{

namespace
{

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("OPENING_RFID"));
    return instance;
}

// The log lines of one operation; their blanks before the colons differ on purpose.
struct Lines
{
    // Each text used is a format with a single %s, which takes the error's message; a changed line
    // must keep exactly one.
    const char* badge_not_found;
    const char* no_booking; // info level; unused by the cell operation
    const char* unexpected;
};

constexpr Lines CELL_LINES { "BadgeNotFound : %s", "", "Unexpected error : %s" };
constexpr Lines ACTIVE_LINES { "BadgeNotFound : %s", "No bookings found: %s", "Unexpected error: %s" };
constexpr Lines EXPIRED_LINES { "BadgeNotFound: %s", "No expired bookings found: %s", "Unexpected error: %s" };

// The holder look-up, the query and the failure clauses shared by the three operations: every failure but a
// missing booking list goes on to the caller as it came.
template <typename Record, typename Query>
std::vector<Record> look_up(const QString& rfid, const Lines& lines, Query&& query)
{
    // Covers both the badge look-up and the query. The specific clauses come before the general
    // ones because the first that fits is taken.
    try {
        return query(BadgeRepository::find_badge_by_rfid(rfid));
    } catch (const BadgeExpired& e) {
        KLOG_ERROR(logger(), "BadgeExpired: %s", e.message());
        // A bare throw passes on the caught object itself, with its real type and message; "throw
        // e" would copy it as the type named in the clause.
        throw;
    } catch (const BadgeNotFound& e) {
        KLOG_ERROR(logger(), QString::fromLatin1(lines.badge_not_found), e.message());
        throw;
    } catch (const BookingNotFound& e) {
        // Settled at compile time by the record type. The cell operation's instantiation leaves
        // out the branch that reads no_booking, and there a BookingNotFound is logged as
        // unexpected and rethrown.
        if constexpr (std::is_same_v<Record, Booking>) {
            KLOG_INFO(logger(), QString::fromLatin1(lines.no_booking), e.message());
            return {};
        } else {
            KLOG_ERROR(logger(), QString::fromLatin1(lines.unexpected), e.message());
            throw;
        }
    } catch (const std::exception& e) {
        // The clause knows the error only as a std::exception, so caught_error_text looks for an
        // Error's own message before it falls back to what().
        KLOG_ERROR(logger(), QString::fromLatin1(lines.unexpected), caught_error_text(e));
        throw;
    } catch (...) {
        // Not a std::exception, so there is no message to log; the rethrow still keeps its type.
        KLOG_ERROR(logger(), QString::fromLatin1(lines.unexpected), QString());
        throw;
    }
}

} // namespace

std::vector<LockercellExtra> OpeningRFID::get_user_cellnumber_by_rfid(const QString& rfid)
{
    return look_up<LockercellExtra>(rfid, CELL_LINES, [](const Badge& holder) {
        return LockercellRepository::find_user_lockercells(
            QString::number(holder.user), QString::number(holder.lockersystem));
    });
}

std::vector<Booking> OpeningRFID::get_user_booking_actif_by_rfid(const QString& rfid)
{
    return look_up<Booking>(rfid, ACTIVE_LINES,
        [](const Badge& holder) { return BookingRepository::find_actif_bookings_by_user(holder.user); });
}

std::vector<Booking> OpeningRFID::get_user_booking_expired_by_rfid(const QString& rfid)
{
    return look_up<Booking>(rfid, EXPIRED_LINES,
        [](const Badge& holder) { return BookingRepository::find_expired_bookings_by_user(holder.user); });
}

} // namespace kelta
