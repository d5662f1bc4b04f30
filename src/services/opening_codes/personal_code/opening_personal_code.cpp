/*
 * Turns a personal code into its user's cells or bookings. The public methods differ in the record
 * type and the query they give to look_up, which finds the holder, runs the query on it and
 * handles what fails. The details stay in the log, and the caller gets an error with a fixed text.
 */
#include "src/services/opening_codes/personal_code/opening_personal_code.h"

#include "log/logger.h"
#include "src/errors/booking_errors.h"
#include "src/errors/personal_code_errors.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/personal_code_repository.h"
#include "src/services/opening_codes/caught_error_text.h"

#include <type_traits>

namespace kelta
{

namespace
{

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("OpeningPersonalCode"));
    return instance;
}

// Logs the cause, then throws the plain Error. As it never returns, the clauses of look_up that
// call it need no return value.
[[noreturn]] void unexpected(const QString& text)
{
    KLOG_ERROR(logger(), "Unexpected error : %s", text);
    throw Error(QStringLiteral("Unexpected Error"));
}

// The holder look-up, the query and the failure clauses shared by the three operations. Only the booking
// operations turn a missing booking into an empty list; the repository errors stay in the log line.
template <typename Record, typename Query> std::vector<Record> look_up(const QString& code, Query&& query)
{
    // The look-up and the query share one try, so a failure of either meets the same clauses.
    // These are tried in order, which is why the general ones stand last.
    try {
        return query(PersonalCodeRepository::find_personal_code_by_code(code));
    } catch (const BookingNotFound& e) {
        // Settled at compile time by the record type: a user without bookings is an ordinary
        // answer, while the same error from the cell query counts as unexpected.
        if constexpr (std::is_same_v<Record, Booking>) {
            KLOG_ERROR(logger(), "No bookings found: %s", e.message());
            return {};
        } else {
            unexpected(e.message());
        }
    } catch (const PersonalCodeNotFound& e) {
        KLOG_ERROR(logger(), "PersonalCodeNotFound : %s", e.message());
        // A new error of the same type replaces the caught one, so callers can still tell the case
        // by its type without seeing the repository's message.
        throw PersonalCodeNotFound(QStringLiteral("Personal code not found"));
    } catch (const PersonalCodeExpired& e) {
        KLOG_ERROR(logger(), "PersonalCodeExpired : %s", e.message());
        throw PersonalCodeExpired(QStringLiteral("Personal code expired"));
    } catch (const std::exception& e) {
        unexpected(caught_error_text(e));
    } catch (...) {
        // What lands here isn't a std::exception and offers no text to log.
        unexpected(QString());
    }
}

} // namespace

std::vector<LockercellExtra> OpeningPersonalCode::get_user_cellnumber_by_personal_code(const QString& code)
{
    return look_up<LockercellExtra>(code, [](const PersonalCode& holder) {
        return LockercellRepository::find_user_lockercells(
            QString::number(holder.user), QString::number(holder.lockersystem));
    });
}

std::vector<Booking> OpeningPersonalCode::get_user_booking_actif_by_personal_code(const QString& code)
{
    return look_up<Booking>(
        code, [](const PersonalCode& holder) { return BookingRepository::find_actif_bookings_by_user(holder.user); });
}

std::vector<Booking> OpeningPersonalCode::get_user_booking_expired_by_personal_code(const QString& code)
{
    return look_up<Booking>(
        code, [](const PersonalCode& holder) { return BookingRepository::find_expired_bookings_by_user(holder.user); });
}

} // namespace kelta
