/*
 * Decides whether an expired booking may be opened again and records that opening. A token is
 * stored first; later the checks run in the order expiry, token window, cell choice, and a
 * consumption repeats them all before it changes anything. The private checks report a refusal by
 * throwing, which can_use_one_more_time turns into false, except that a missing cell passes on to
 * the caller. The records are changed in memory first and then written together by the repository.
 */
#include "src/services/booking_handlers/one_more_time/omt_service.h"

#include "src/errors/lockercell_errors.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/repository_support.h"
#include "src/services/booking_handlers/booking_handler_support.h"
#include "src/services/booking_handlers/one_more_time/omt_errors.h"
#include "src/services/booking_handlers/one_more_time/omt_repository.h"
#include "src/utils/clock.h"

namespace kelta
{

namespace
{

const QString AVAILABLE = QStringLiteral("AVAILABLE");
const QString BOOKED = QStringLiteral("BOOKED");

OMTUnavailable disabled()
{
    return OMTUnavailable(QStringLiteral("The One More Time functionality is disabled"));
}

} // namespace

OMTService::OMTService()
    : _active(booking_handlers::read_switch("OMT"))
    , _ttl(booking_handlers::read_integer("OMT_TTL"))
    , _margin(booking_handlers::read_integer("OMT_MARGIN"))
    , _delay(booking_handlers::read_integer("OMT_DELAY"))
    , _default_action(booking_handlers::read_action("OMT_DEFAULT_ACTION"))
{
}

bool OMTService::init_one_more_time(const Booking& booking)
{
    if (!_active) {
        return false;
    }
    // The lookup serves as an existence test: a token found means nothing to do, and only the
    // not-found error leads on to the insertion. Other errors leave the method, so a failed read
    // never creates a token.
    try {
        OMTRepository::find_booking_omt_token(booking);
        return false;
    } catch (const BookingOMTTokenNotFound&) {
    }
    // The lifetime counts from the booking's end, not from now: with a TTL of 365, a booking
    // ending on 1 March 2025 gets a token that expires on 1 March 2026 at the same time of day.
    const BookingOMTToken omt_token(std::nullopt, booking.tablekey, booking.lockercell, clock::now(), std::nullopt,
        std::nullopt, booking_handlers::add_days(booking.enddate, _ttl));
    OMTRepository::insert_booking_omt_token(omt_token);
    return true;
}

bool OMTService::can_use_one_more_time(const Booking& booking)
{
    if (!_active) {
        return false;
    }
    try {
        _validate_booking_expiration(booking);
        _validate_omt_token_usability(OMTRepository::find_booking_omt_token(booking));
        // The chosen cell is dropped; the call is made for its exception. OMTNoAvailableLockercell
        // is not among the kinds caught below, so it reaches the caller instead of becoming false.
        choose_lockercell(booking);
    } catch (const UseOMTTooSoonError&) {
        return false;
    } catch (const BookingOMTTokenNotFound&) {
        return false;
    } catch (const UnusableOMTToken&) {
        return false;
    }
    return true;
}

Lockercell OMTService::choose_lockercell(const Booking& booking)
{
    if (!_active) {
        throw disabled();
    }
    try {
        Lockercell lockercell = LockercellRepository::find_lockercell_by_tablekey(booking.lockercell);
        // The booking's own cell is tried first, so the search for a free one runs only when that
        // cell cannot be reused.
        if (_can_reuse_lockercell(booking, lockercell)) {
            return lockercell;
        }
        return LockercellRepository::find_last_available_lockercell();
    } catch (const NoAvailableLockercell&) {
        throw OMTNoAvailableLockercell();
    }
}

void OMTService::consume_omt_token(Booking& booking, Lockercell& lockercell)
{
    consume_into(booking, &lockercell);
}

void OMTService::consume_omt_token(Booking& booking)
{
    consume_into(booking, nullptr);
}

void OMTService::consume_into(Booking& booking, Lockercell* given)
{
    if (!_active) {
        throw disabled();
    }
    // The whole test again, the cell choice included: the window may have closed since the caller asked.
    if (!can_use_one_more_time(booking)) {
        throw OMTUnavailable(
            QStringLiteral("The booking with the tablekey %1 does not supportthe One More Time functionality.")
                .arg(booking.tablekey));
    }
    std::optional<Lockercell> chosen;
    // A cell handed in is changed in place, so the caller sees its new state and booking.
    // Otherwise the reference points into `chosen`, which must therefore outlive it and stays
    // declared outside this expression.
    Lockercell& lockercell = given ? *given : chosen.emplace(choose_lockercell(booking));
    BookingOMTToken omt_token = OMTRepository::find_booking_omt_token(booking);
    _consume_update_info(omt_token, booking, lockercell);
    // Written also when nothing changed, so that a reopening within the margin stores the same values again.
    OMTRepository::commit_process_changes(omt_token, booking, lockercell);
}

Actions OMTService::replace_action(Actions current_action) const
{
    if (!_active || !_default_action) {
        return current_action;
    }
    return *_default_action;
}

void OMTService::_validate_booking_expiration(const Booking& booking)
{
    if (!booking.is_expired()) {
        throw UseOMTTooSoonError();
    }
}

void OMTService::_validate_omt_token_usability(const BookingOMTToken& omt_token) const
{
    const DateTime now = clock::now();
    // The expiration moment itself still counts as usable, and a token without an expiration has
    // no upper limit.
    if (omt_token.expiration_date && *omt_token.expiration_date < now) {
        throw UnusableOMTToken(QStringLiteral("This token cannot be used anymore."));
    }
    // With a delay of 120, a token created at 10:00 is refused at 11:59 and accepted from 12:00
    // exactly. After the first use this still holds, as the creation date is not changed.
    if (now < booking_handlers::add_minutes(omt_token.init_date, _delay)) {
        throw UnusableOMTToken(QStringLiteral("This token cannot be used yet."));
    }
}

bool OMTService::_can_reuse_lockercell(const Booking& booking, const Lockercell& lockercell)
{
    if (lockercell.state == AVAILABLE) {
        return true;
    }
    if (lockercell.bookingid == booking.tablekey) {
        return true;
    }
    // The cell is taken and bound elsewhere, so the booking named by the cell is loaded to compare
    // objects. Errors of this lookup are not turned into false.
    const Booking held = BookingRepository::find_booking_by_tablekey(repository::bind_value(lockercell.bookingid));
    return held.object == booking.object;
}

void OMTService::_consume_update_info(BookingOMTToken& omt_token, Booking& booking, Lockercell& lockercell) const
{
    // The use date marks the first opening. Later ones change nothing, so the margin runs once and
    // is not extended by each opening.
    if (omt_token.usage_date) {
        return;
    }
    const DateTime now = clock::now();
    omt_token.usage_date = now;
    // With a margin of 15, a first use at 14:00 sets the expiration to 14:15, replacing the longer
    // lifetime given at creation; an opening at 14:10 leaves it at 14:15.
    omt_token.expiration_date = booking_handlers::add_minutes(now, _margin);
    omt_token.destination_lockercell = lockercell.tablekey;
    // Moving the booking to the new cell, and binding that cell to the booking below, is what lets
    // a reopening within the margin find the same cell again through _can_reuse_lockercell.
    booking.lockercell = lockercell.tablekey;
    lockercell.state = BOOKED;
    lockercell.bookingid = booking.tablekey;
}

} // namespace kelta
