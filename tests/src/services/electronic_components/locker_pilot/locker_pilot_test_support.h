#pragma once

// Shared by the locker pilot tests: the records they open, the kiosk's rows on the test database that the
// program's own back end reads and writes, and the program's log lines read back.

#include "src/entities/actions.h"
#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/log_capture.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelta::test
{

inline Lockercell cell_7()
{
    return Lockercell { 21, 1, 7, QStringLiteral("BOOKED"), 11, QString(), QString(), 0 };
}

inline Booking booking_11()
{
    const DateTime t = DateTime::from_parts(2024, 5, 1, 8, 30, 0);
    return Booking { 11, 1, 21, 7, QStringLiteral("Clio"), QStringLiteral("BOOKED"), t, t.add_seconds(86400), 42, 5,
        QStringLiteral("ABC123"), t, QStringLiteral("dropoff"), t, QStringLiteral("AB-123-CD"), false };
}

// The program's logging, set up once per test program: INFO and above on the console.
inline LogCapture& pilot_log()
{
    static LogCapture capture { LogCapture::Mode::production };
    return capture;
}

// The kiosk's rows for badge and agent openings: cells 1 to 8, cell 7 holding booking 11 of object 5, the badge
// "04A1B2C3" of user 42 and the personal code "P-5566" of user 77.
class LockerPilotDatabaseTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        db().execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference, systemname, locker_port, "
                           "locker_ip, screen_width, screen_height) VALUES (1, 'LS-1', 'Kiosk', 0, '', 0, 0)"));
        for (qint64 number = 1; number <= 8; ++number) {
            insert_cell(number == 7 ? CellRow { 21, 7, QStringLiteral("BOOKED"), qint64(11) }
                                    : CellRow { 10 + number, number });
        }
        insert_booking(
            BookingRow { 11, 21, QStringLiteral("ABC123"), QStringLiteral("BOOKED"), kiosk_now().add_seconds(-3600),
                kiosk_now().add_seconds(3600), kiosk_now().add_seconds(-7200), 42, qint64(5) });
        db().execute(
            QStringLiteral("INSERT INTO tarnelbkg_badge (rfid, lockersystem, `user`) VALUES ('04A1B2C3', 1, 42)"));
        db().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_personal_code (code, lockersystem, `user`) VALUES ('P-5566', 1, 77)"));
    }

    // The activity rows written, oldest first.
    std::vector<Row> activities()
    {
        return db().query(QStringLiteral("SELECT code, `user`, object, cellnumber, booking, eventname FROM "
                                         "tarnelbkg_booking_activity ORDER BY tablekey"));
    }

    // Each activity row as "<code> <user> <object> <cellnumber> <booking> <eventname>", NULL for an absent value.
    QStringList activity_lines()
    {
        QStringList lines;
        for (const Row& row : activities()) {
            QStringList values;
            for (const char* column : { "code", "user", "object", "cellnumber", "booking", "eventname" }) {
                values << db_text(row.at(QString::fromLatin1(column)));
            }
            lines << values.join(QLatin1Char(' '));
        }
        return lines;
    }

private:
    static QString db_text(const DbValue& value)
    {
        if (const auto* number = std::get_if<qint64>(&value)) {
            return QString::number(*number);
        }
        if (const auto* text = std::get_if<QString>(&value)) {
            return *text;
        }
        return QStringLiteral("NULL");
    }
};

} // namespace kelta::test
