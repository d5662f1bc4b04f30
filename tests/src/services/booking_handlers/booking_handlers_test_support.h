#pragma once

// The database fixture of the booking-handler tests: a kiosk clock that each test moves, and none of the
// handlers' settings set.

#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/utils/clock.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/env_scope.h"

#include <QByteArray>

#include <initializer_list>
#include <utility>
#include <vector>

namespace kelta::test
{

inline constexpr const char* BOOKING_HANDLER_SETTINGS[] = {
    "ADMIN_CODE_LENGTH",
    "OMT",
    "OMT_TTL",
    "OMT_MARGIN",
    "OMT_DELAY",
    "OMT_DEFAULT_ACTION",
    "SINGLE_USE",
    "SINGLE_USE_MARGIN",
    "SINGLE_USE_DEFAULT_ACTION",
};

inline void clear_booking_handler_settings(EnvScope& m_env)
{
    for (const char* name : BOOKING_HANDLER_SETTINGS) {
        m_env.unset(name);
    }
}

// Sets the given variables; values are taken byte for byte.
inline void set_settings(EnvScope& m_env, std::initializer_list<std::pair<const char*, const char*>> settings)
{
    for (const auto& [name, value] : settings) {
        m_env.set(name, QByteArray(value));
    }
}

// A moment of the kiosk's day in these tests.
inline DateTime at(int hour, int minute, int second = 0, int microsecond = 0)
{
    return DateTime::from_parts(2024, 3, 1, hour, minute, second, microsecond);
}

// One setting that must make a construction fail, and the written message.
struct BadSetting
{
    const char* name;
    const char* variable;
    const char* value;
    QString message;
};

// Each setting alone, the others unset, makes constructing a `Service` throw exactly E with its message.
template <typename E, typename Service>
void expect_construction_fails(EnvScope& env, const std::vector<BadSetting>& cases)
{
    for (const BadSetting& c : cases) {
        SCOPED_TRACE(c.name);
        clear_booking_handler_settings(env);
        set_settings(env, { { c.variable, c.value } });
        expect_error<E>([] { Service service; }, c.message);
    }
    clear_booking_handler_settings(env);
}

class BookingHandlersTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        clear_booking_handler_settings(m_env);
        m_now = kiosk_now();
        clock::set_source([this] { return m_now; });
    }

    const DateTime& now() const { return m_now; }
    void set_now(const DateTime& when) { m_now = when; }

    static Booking booking(qint64 tablekey) { return BookingRepository::find_booking_by_tablekey(tablekey); }
    static Lockercell lockercell(qint64 tablekey)
    {
        return LockercellRepository::find_lockercell_by_tablekey(tablekey);
    }

private:
    DateTime m_now;
};

} // namespace kelta::test
