#pragma once

// The database and settings that the logger tests share: the kiosk's lockersystem row, a clock that the test
// moves, and the loggers' settings restored after each test.

#include "src/entities/lockercell.h"
#include "src/utils/clock.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/env_scope.h"

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <optional>

namespace kelta::test
{

class LoggerTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        set_env("SCREEN_LOCK", QByteArray("1"));
        set_env("STOVANE_LOCKER_PILOT", std::nullopt);
        m_now = kiosk_now();
        clock::set_source([this] { return m_now; });
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem VALUES (1, 'LS-1', 'Kiosk', 8080, "
                                    "'127.0.0.1', 1280, 800, NULL)"));
    }

    void set_env(const char* name, const std::optional<QByteArray>& value)
    {
        if (value) {
            m_env.set(name, *value);
        } else {
            m_env.unset(name);
        }
    }

    void advance(qint64 seconds) { m_now = m_now.add_seconds(seconds); }
    const DateTime& now() const { return m_now; }

    qint64 count(const char* table)
    {
        const auto rows = db().query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(QLatin1String(table)));
        return std::get<qint64>(rows.at(0).at(QStringLiteral("n")));
    }

    // Cell 11, number 3, as the records that callers hand over.
    static Lockercell cell()
    {
        return Lockercell { .tablekey = 11,
            .lockersystem = 1,
            .cellnumber = 3,
            .state = QStringLiteral("AVAILABLE"),
            .bookingid = std::nullopt,
            .inside = std::nullopt,
            .insideconfirmation = std::nullopt,
            .insideconfirmationchecked = std::nullopt };
    }

private:
    DateTime m_now;
};

} // namespace kelta::test
