#pragma once

// Rows of the lockersystem tables for the repository tests, and the checks they share.

#include "src/config/database.h"
#include "src/entities/booking_activity.h"
#include "src/errors/base_errors.h"
#include "src/utils/clock.h"
#include "src/utils/date_time.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_database.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace kelta::test
{

// The kiosk's present in every repository test.
inline DateTime kiosk_now()
{
    return DateTime::from_parts(2024, 3, 1, 8, 0, 0, 250000);
}

// An opening of a booking: only the booking, the event name and its date play a part in the booking writes.
inline BookingActivity opening_of(std::optional<qint64> booking, const QString& eventname, const DateTime& eventdate)
{
    return BookingActivity { .tablekey = std::nullopt,
        .reference = QStringLiteral("65e18a5c3d2f1"),
        .booking = booking,
        .code = std::nullopt,
        .user = 7,
        .object = std::nullopt,
        .lockersystem = 1,
        .cellnumber = 1,
        .eventname = eventname,
        .eventdate = eventdate,
        .notification_handled = false };
}

struct CellRow
{
    qint64 tablekey = 0;
    qint64 cellnumber = 0;
    QString state = QStringLiteral("AVAILABLE");
    DbValue bookingid = DbValue();
    qint64 lockersystem = 1;
    DbValue inside = DbValue();
};

struct BookingRow
{
    qint64 tablekey = 0;
    qint64 lockercell = 0;
    DbValue code = DbValue();
    QString state = QStringLiteral("BOOKED");
    DateTime startdate = kiosk_now().add_seconds(-3600);
    DateTime enddate = kiosk_now().add_seconds(3600);
    DateTime creation = kiosk_now().add_seconds(-7200);
    qint64 user = 7;
    DbValue object = DbValue();
    DbValue tag = DbValue();
    qint64 lockersystem = 1;
};

struct ActivityRow
{
    qint64 cellnumber = 0;
    DbValue booking = DbValue();
    DbValue eventname = DbValue();
    DbValue eventdate = DbValue();
};

// A fresh database per test, the kiosk clock fixed at kiosk_now().
class RepositoryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        clock::set_source([] { return kiosk_now(); });
        DatabaseTest::SetUp();
    }

    void TearDown() override
    {
        DatabaseTest::TearDown();
        clock::reset_source();
    }

    void insert_cell(const CellRow& cell)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell (tablekey, lockersystem, cellnumber, state, "
                                    "bookingid, inside, insideconfirmation, insideconfirmationchecked) "
                                    "VALUES (?, ?, ?, ?, ?, ?, NULL, 0)"),
            { cell.tablekey, cell.lockersystem, cell.cellnumber, cell.state, cell.bookingid, cell.inside });
    }

    void insert_booking(const BookingRow& booking)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking (tablekey, lockersystem, lockercell, name, state, "
                                    "startdate, enddate, `user`, object, code, creation, tag, expirationnotified) "
                                    "VALUES (?, ?, ?, 'Jane', ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            { booking.tablekey, booking.lockersystem, booking.lockercell, booking.state, booking.startdate,
                booking.enddate, booking.user, booking.object, booking.code, booking.creation, booking.tag });
    }

    void insert_activity(const ActivityRow& activity)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (lockersystem, cellnumber, booking, "
                                    "eventname, eventdate) VALUES (1, ?, ?, ?, ?)"),
            { activity.cellnumber, activity.booking, activity.eventname, activity.eventdate });
    }

    // The booking table of the databases that name the object column `order`.
    void rename_object_to_order()
    {
        db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking CHANGE `object` `order` INT NULL"));
    }

    // The connections open on the test database, the asking one included.
    qint64 open_connections()
    {
        const std::vector<Row> rows = db().query(
            QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE DB = ?"), { db().name() });
        return std::get<qint64>(rows.at(0).at(QStringLiteral("n")));
    }

    // A closed connection leaves the server's list a moment after the client let go of it.
    void expect_no_connection_left()
    {
        qint64 open = 0;
        for (int attempt = 0; attempt < 500; ++attempt) {
            open = open_connections();
            if (open == 1) {
                break;
            }
        }
        EXPECT_EQ(open, 1) << "connections left open on the test database";
    }

    // Makes the program's database one that does not exist, so that every connection is refused.
    void make_database_unreachable()
    {
        use_test_server(db().server(), QStringLiteral("kelta_no_such_database"), m_env);
    }
};

} // namespace kelta::test
