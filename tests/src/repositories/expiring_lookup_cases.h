#pragma once

// The look-ups of badges and personal codes share their rules: found by the identifier as given, the first row
// still valid by the kiosk clock wins, and the errors tell "none" from "all expired". Each test file runs these
// cases with its table, record and errors.

#include "src/utils/secret_mask.h"
#include "tests/src/repositories/repository_test_support.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kelta::test
{

struct ExpiringLookup
{
    QString table;
    QString key_column;
    // Finds by the identifier and answers the record's tablekey.
    std::function<qint64(const QString&)> find;
    // Expects the not-found, then the expired error, with its exact message.
    std::function<void(const QString&)> expect_not_found;
    std::function<void(const QString&)> expect_expired;
};

class ExpiringLookupTest : public RepositoryTest
{
protected:
    void insert(const ExpiringLookup& lookup, qint64 tablekey, const QString& key, const DbValue& expiration,
        qint64 lockersystem = 1)
    {
        db().execute(QStringLiteral("INSERT INTO %1 (tablekey, %2, lockersystem, `user`, expiration) "
                                    "VALUES (?, ?, ?, 7, ?)")
                         .arg(lookup.table, lookup.key_column),
            { tablekey, key, lockersystem, expiration });
    }

    void run_cases(const ExpiringLookup& lookup)
    {
        struct Row
        {
            DbValue expiration;
            qint64 lockersystem = 1;
        };
        struct Case
        {
            const char* name;
            std::vector<Row> rows; // keys 1, 2, ... in this order
            qint64 found; // 0: every row has expired
        };
        const DbValue never;
        const DbValue now = kiosk_now();
        const DbValue second_ahead = kiosk_now().add_seconds(1);
        const DbValue microsecond_ago = kiosk_now().add_micros(-1);
        const std::vector<Case> cases {
            { "never expires", { { never } }, 1 },
            { "one second ahead", { { second_ahead } }, 1 },
            { "expires now", { { now } }, 0 },
            { "expired a microsecond ago", { { microsecond_ago } }, 0 },
            { "first expired, second valid", { { now }, { never } }, 2 },
            { "two valid: the first", { { second_ahead }, { never } }, 1 },
            { "all expired", { { now }, { microsecond_ago } }, 0 },
            { "another lockersystem", { { never, 4 } }, 1 },
        };
        const QString key = QStringLiteral("04A1B2C3D4");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            db().execute(QStringLiteral("DELETE FROM %1").arg(lookup.table));
            qint64 tablekey = 0;
            for (const Row& row : c.rows) {
                insert(lookup, ++tablekey, key, row.expiration, row.lockersystem);
            }
            insert(lookup, 99, QStringLiteral("OTHER"), never);
            if (c.found) {
                EXPECT_EQ(lookup.find(key), c.found);
            } else {
                lookup.expect_expired(key);
            }
            expect_no_connection_left();
        }
        lookup.expect_not_found(QStringLiteral("04A1B2C3FF"));
        expect_no_connection_left();
    }

    // Values that mean something to SQL are compared as data.
    void run_quote_and_wildcard_cases(const ExpiringLookup& lookup)
    {
        insert(lookup, 1, QStringLiteral("A'B%_"), DbValue());
        EXPECT_EQ(lookup.find(QStringLiteral("A'B%_")), 1);
        lookup.expect_not_found(QStringLiteral("%"));
        lookup.expect_not_found(QStringLiteral("' OR '1'='1"));
    }

    // A row without expiration fails at the filter; an extra column only when a row is still valid.
    void run_shape_cases(const ExpiringLookup& lookup, const QString& record)
    {
        insert(lookup, 1, QStringLiteral("KEY"), kiosk_now());
        db().execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN `extra` INT NULL").arg(lookup.table));
        lookup.expect_expired(QStringLiteral("KEY"));
        db().execute(QStringLiteral("UPDATE %1 SET expiration = NULL").arg(lookup.table));
        expect_error<TypeError>(
            [&] { lookup.find(QStringLiteral("KEY")); }, record + QStringLiteral(": unexpected column 'extra'"));
        db().execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN `extra`, DROP COLUMN expiration").arg(lookup.table));
        expect_error<KeyError>([&] { lookup.find(QStringLiteral("KEY")); }, QStringLiteral("'expiration'"));
    }
};

} // namespace kelta::test
