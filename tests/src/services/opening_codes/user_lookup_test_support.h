#pragma once

// The users, codes, badges, rights and bookings of the look-up tests by personal code and by badge.

#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/log_capture.h"

#include <QStringList>

namespace kelta::test
{

// User 42 holds the personal code "PC4242" and the badge "04A1B2C3", both of lockersystem 7, and may open cells 3
// and 5 there (and every cell of the kiosk's lockersystem 1, which the look-ups must not use). Bookings of user 42:
// 2 in cell 3 and 1 in cell 5, running; 3 in cell 9, ended. User 55 ("NOBK55", "04FFFF55", lockersystem 1) has
// neither rights nor bookings. "OLD042" and "04DEAD00" have expired.
class UserLookupTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        insert_cell({ .tablekey = 21, .cellnumber = 3 });
        insert_cell({ .tablekey = 22, .cellnumber = 5 });
        insert_cell({ .tablekey = 23, .cellnumber = 9 });
        const DateTime running_end = DateTime::from_parts(2099, 1, 1);
        const DateTime past_end = DateTime::from_parts(2001, 1, 1);
        insert_booking(
            { .tablekey = 1, .lockercell = 22, .code = QStringLiteral("11AAA1"), .enddate = running_end, .user = 42 });
        insert_booking(
            { .tablekey = 2, .lockercell = 21, .code = QStringLiteral("22BBB2"), .enddate = running_end, .user = 42 });
        insert_booking({ .tablekey = 3,
            .lockercell = 23,
            .code = QStringLiteral("33CCC3"),
            .startdate = DateTime::from_parts(2000, 12, 1),
            .enddate = past_end,
            .user = 42 });
        insert_booking(
            { .tablekey = 4, .lockercell = 23, .code = QStringLiteral("44DDD4"), .enddate = running_end, .user = 43 });
        const QString expired = QStringLiteral("2000-01-01 00:00:00");
        for (const auto& [table, column] :
            { std::pair { "tarnelbkg_personal_code", "code" }, std::pair { "tarnelbkg_badge", "rfid" } }) {
            const QString insert
                = QStringLiteral("INSERT INTO %1 (%2, lockersystem, `user`, expiration) VALUES (?, ?, ?, ?)")
                      .arg(QLatin1String(table), QLatin1String(column));
            const bool badge = QLatin1String(column) == QLatin1String("rfid");
            db().execute(insert, { badge ? QStringLiteral("04A1B2C3") : QStringLiteral("PC4242"), 7, 42, DbValue() });
            db().execute(insert, { badge ? QStringLiteral("04DEAD00") : QStringLiteral("OLD042"), 7, 42, expired });
            db().execute(insert, { badge ? QStringLiteral("04FFFF55") : QStringLiteral("NOBK55"), 1, 55, DbValue() });
        }
        const QString rights = QStringLiteral(
            "INSERT INTO tarnelbkg_users_sites (user_tablekey, site_tablekey, lockercells) VALUES (?, ?, ?)");
        db().execute(rights, { 42, 7, QStringLiteral("3,5") });
        db().execute(rights, { 42, 1, QStringLiteral("ALL") });
    }

    template <typename Record> static std::vector<qint64> keys(const std::vector<Record>& records)
    {
        std::vector<qint64> result;
        for (const Record& record : records) {
            if constexpr (
                requires { record.cellnumber; } && !requires { record.code; }) {
                result.push_back(record.cellnumber);
            } else {
                result.push_back(record.tablekey);
            }
        }
        return result;
    }

    // The lines of one logger, "LEVEL - message".
    QStringList lines_of(const QString& logger) const { return log.lines_of(logger); }

    LogCapture log;
};

} // namespace kelta::test
