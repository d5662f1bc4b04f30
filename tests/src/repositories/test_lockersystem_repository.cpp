/*
 * Checks the look-up of the kiosk's own row against a database table. Tests fill
 * tarnelbkg_lockersystem through one insert helper, call find_self_lockersystem() and compare the
 * record or the error it gives. The cases run from a full row and a null key to no row, two rows,
 * an extra column and a dropped table. Several end by checking that no connection stays open,
 * after a throw as well as after a result.
 */
#include "src/repositories/lockersystem_repository.h"

#include "src/errors/lockersystem_errors.h"
#include "tests/src/repositories/repository_test_support.h"

#include <gtest/gtest.h>

using kelta::DbValue;
using kelta::Lockersystem;
using kelta::LockersystemRepository;
using kelta::test::expect_error;

namespace
{

class LockersystemRepositoryTest : public kelta::test::RepositoryTest
{
protected:
    void insert_lockersystem(qint64 tablekey, const QString& name, const DbValue& cypher_key)
    {
        // The INSERT names no columns, so the eight values must match the table's columns in
        // number and order.
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem VALUES (?, 'REF-1', ?, 5000, '10.0.0.8', "
                                    "1280, 800, ?)"),
            { tablekey, name, cypher_key });
    }
};

TEST_F(LockersystemRepositoryTest, ReadsTheKiosksRowWithA60BitKey)
{
    // The key goes in as quint64 and is expected back as a signed literal. Its top hex digit is 0,
    // so it fits in 60 bits and has the same value in both types.
    insert_lockersystem(4, QStringLiteral("Gare Nord"), quint64(0x0FEDCBA987654321ULL));
    EXPECT_EQ(LockersystemRepository::find_self_lockersystem(),
        (Lockersystem { .tablekey = 4,
            .reference = QStringLiteral("REF-1"),
            .systemname = QStringLiteral("Gare Nord"),
            .locker_port = 5000,
            .locker_ip = QStringLiteral("10.0.0.8"),
            .screen_width = 1280,
            .screen_height = 800,
            .cypher_key = 0x0FEDCBA987654321LL }));
    // Objects of the class reach the same operation.
    const LockersystemRepository repository;
    EXPECT_EQ(repository.find_self_lockersystem().tablekey, 4);
    expect_no_connection_left();
}

TEST_F(LockersystemRepositoryTest, NullKeyGivesAnEmptyKey)
{
    insert_lockersystem(1, QStringLiteral("Gare Nord"), DbValue());
    EXPECT_EQ(LockersystemRepository::find_self_lockersystem().cypher_key, std::nullopt);
}

TEST_F(LockersystemRepositoryTest, EmptyTableIsNotFound)
{
    expect_error<kelta::LockersystemNotFound>(
        [] { LockersystemRepository::find_self_lockersystem(); }, QStringLiteral("No lockersystem was found"));
    expect_no_connection_left();
}

TEST_F(LockersystemRepositoryTest, SeveralRowsGiveTheFirstReturned)
{
    insert_lockersystem(1, QStringLiteral("first"), DbValue());
    insert_lockersystem(2, QStringLiteral("second"), DbValue());
    EXPECT_EQ(LockersystemRepository::find_self_lockersystem().systemname, QStringLiteral("first"));
}

TEST_F(LockersystemRepositoryTest, NinthColumnFailsTheRecordNotTheLookUp)
{
    // The row goes in before the ALTER, because the helper supplies eight values without column
    // names and MySQL would refuse them for a table of nine columns.
    insert_lockersystem(1, QStringLiteral("Gare Nord"), DbValue());
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_lockersystem ADD COLUMN `ninth` INT NULL"));
    expect_error<kelta::TypeError>([] { LockersystemRepository::find_self_lockersystem(); },
        QStringLiteral("Lockersystem: unexpected column 'ninth'"));
    expect_no_connection_left();
}

TEST_F(LockersystemRepositoryTest, MissingTablePassesTheDatabaseError)
{
    db().execute(QStringLiteral("DROP TABLE tarnelbkg_lockersystem"));
    // The server's message includes the schema name, so the expected text takes it from
    // db().name().
    expect_error<kelta::DatabaseError>([] { LockersystemRepository::find_self_lockersystem(); },
        QStringLiteral("1146 (42S02): Table '%1.tarnelbkg_lockersystem' doesn't exist").arg(db().name()));
    expect_no_connection_left();
}

} // namespace
