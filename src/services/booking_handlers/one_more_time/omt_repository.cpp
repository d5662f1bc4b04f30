/*
 * Reads, inserts and updates one-more-time tokens with parameterised SQL. A lookup turns the first
 * row into a record or throws when there is none, which the service uses as its test for a missing
 * token. Recording a use touches three tables, so those updates share one connection and one
 * commit, whereas the other operations are single calls to the repository helpers.
 */
#include "src/services/booking_handlers/one_more_time/omt_repository.h"

#include "src/repositories/repository_support.h"
#include "src/services/booking_handlers/one_more_time/omt_errors.h"

namespace kelta
{

namespace
{

// In each statement the question marks are filled by position, so a change to a column list needs
// the same change in the matching value list below.
const QString SELECT_TOKEN_BY_BOOKING = QStringLiteral("SELECT * FROM tarnelbkg_booking_omt_token WHERE booking = ?");
const QString INSERT_TOKEN
    = QStringLiteral("INSERT INTO tarnelbkg_booking_omt_token (booking, original_lockercell, init_date, usage_date, "
                     "destination_lockercell, expiration_date) VALUES (?, ?, ?, ?, ?, ?)");
const QString UPDATE_TOKEN_USE = QStringLiteral("UPDATE tarnelbkg_booking_omt_token "
                                                "SET usage_date = ?, expiration_date = ?, destination_lockercell = ? "
                                                "WHERE tablekey = ?");
const QString UPDATE_BOOKING_LOCKERCELL
    = QStringLiteral("UPDATE tarnelbkg_booking SET lockercell = ? WHERE tablekey = ?");
const QString UPDATE_LOCKERCELL_BOOKING
    = QStringLiteral("UPDATE tarnelbkg_lockercell SET state = ?, bookingid = ? WHERE tablekey = ?");

} // namespace

BookingOMTToken OMTRepository::find_booking_omt_token(const Booking& booking)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_TOKEN_BY_BOOKING, { booking.tablekey });
    if (rows.empty()) {
        throw BookingOMTTokenNotFound(
            QStringLiteral("No OMT token was found for booking with tablekey '%1'").arg(booking.tablekey));
    }
    return BookingOMTToken::from_row(rows.front());
}

void OMTRepository::insert_booking_omt_token(const BookingOMTToken& omt_token)
{
    // The order here is use date, destination, expiration; the update of a token's use takes
    // expiration before destination. The optional fields go through bind_value because they may be
    // absent, as they partly are in a fresh token.
    repository::write(INSERT_TOKEN,
        { omt_token.booking, omt_token.original_lockercell, omt_token.init_date,
            repository::bind_value(omt_token.usage_date), repository::bind_value(omt_token.destination_lockercell),
            repository::bind_value(omt_token.expiration_date) });
}

void OMTRepository::commit_process_changes(
    const BookingOMTToken& omt_token, const Booking& booking, const Lockercell& lockercell)
{
    // A failure leaves the connection without commit: closing it drops the updates already made.
    DatabaseConnection connection = connect_database();
    connection.execute(UPDATE_TOKEN_USE,
        { repository::bind_value(omt_token.usage_date), repository::bind_value(omt_token.expiration_date),
            repository::bind_value(omt_token.destination_lockercell), repository::bind_value(omt_token.tablekey) });
    // Booking and cell must change together: the booking names its cell and the cell names its
    // booking, and the service relies on both links when it looks for a cell to reuse.
    connection.execute(UPDATE_BOOKING_LOCKERCELL, { booking.lockercell, booking.tablekey });
    connection.execute(UPDATE_LOCKERCELL_BOOKING,
        { lockercell.state, repository::bind_value(lockercell.bookingid), lockercell.tablekey });
    connection.commit();
    connection.close();
}

} // namespace kelta
