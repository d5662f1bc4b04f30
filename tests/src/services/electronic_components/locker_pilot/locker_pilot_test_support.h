#pragma once

// Shared by the locker pilot tests: the records they open, a recording back end for the database side,
// the program's log lines read back, and exact error capture.

#include "log/logger.h"
#include "src/entities/actions.h"
#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"
#include "tests/log/log_lines.h"
#include "tests/support/log_capture.h"

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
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

// What the client asked of the database side, in order.
struct BackEndCalls
{
    std::vector<std::string> calls;
    qint64 badge_user = 42;
    qint64 personal_code_user = 77;
    std::optional<qint64> object = 9;
    std::function<void()> fail_lookup; // throws, when set, in place of the user look-ups
};

class RecordingBackEnd : public LockerPilotBackEnd
{
public:
    explicit RecordingBackEnd(BackEndCalls& calls)
        : m_calls(calls)
    {
    }
    qint64 find_badge_user(const QString& rfid) override
    {
        m_calls.calls.push_back("badge " + rfid.toStdString());
        if (m_calls.fail_lookup) {
            m_calls.fail_lookup();
        }
        return m_calls.badge_user;
    }
    qint64 find_personal_code_user(const QString& personal_code) override
    {
        m_calls.calls.push_back("personal code " + personal_code.toStdString());
        if (m_calls.fail_lookup) {
            m_calls.fail_lookup();
        }
        return m_calls.personal_code_user;
    }
    std::optional<qint64> get_lockercell_object(qint64 cellnumber) override
    {
        m_calls.calls.push_back("object of " + std::to_string(cellnumber));
        return m_calls.object;
    }
    void log_booking_activity_rfid(
        const QString& opening_code, Actions action, const QString& rfid, const Lockercell& lockercell) override
    {
        m_calls.calls.push_back("activity rfid " + opening_code.toStdString() + " " + action.value().toStdString() + " "
            + rfid.toStdString() + " cell " + std::to_string(lockercell.cellnumber));
    }
    void log_booking_activity_personal_code(const QString& opening_code, Actions action, const QString& personal_code,
        const Lockercell& lockercell) override
    {
        m_calls.calls.push_back("activity personal code " + opening_code.toStdString() + " "
            + action.value().toStdString() + " " + personal_code.toStdString() + " cell "
            + std::to_string(lockercell.cellnumber));
    }

private:
    BackEndCalls& m_calls;
};

// The program's logging, set up once per test program into a directory of its own; the console output
// is a file read back line by line ("<logger> - <LEVEL> - <message>", time stamp dropped).
class LogLines
{
public:
    static LogLines& instance()
    {
        static LogLines lines;
        return lines;
    }

    // The lines written since the last call.
    std::vector<std::string> take()
    {
        const QStringList all = read_lines(m_console);
        std::vector<std::string> lines;
        for (qsizetype i = m_taken; i < all.size(); ++i) {
            const qsizetype after_time = all[i].indexOf(QLatin1String(" - "));
            lines.push_back((after_time < 0 ? all[i] : all[i].mid(after_time + 3)).toStdString());
        }
        m_taken = all.size();
        return lines;
    }

private:
    LogLines() = default;

    LogCapture m_capture { LogCapture::Mode::production };
    std::FILE* m_console = m_capture.console();
    qsizetype m_taken = 0;
};

struct Caught
{
    std::type_index type = typeid(void);
    std::string message;
};

// The error `fn` throws, with its exact type; type void when it returns normally.
inline Caught caught(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const Error& e) {
        return { typeid(e), e.message().toStdString() };
    } catch (const std::exception& e) {
        return { typeid(e), e.what() };
    }
    return {};
}

} // namespace kelta::test
