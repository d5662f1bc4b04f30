#pragma once

// Shared by the security rule tests: the settings guard, the program's log lines read back (debug lines
// included), the exact error a call throws (the locker pilot tests' capture), and the kiosk's present.

#include "log/logger.h"
#include "src/errors/base_errors.h"
#include "src/utils/clock.h"
#include "tests/log/log_lines.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/electronic_components/locker_pilot/locker_pilot_test_support.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>

namespace kelta::test
{

// The program's logging in development mode (debug lines on the console), set up once per test program in a
// directory of its own; the console is a file read back as "<logger> - <LEVEL> - <message>".
class DebugLogLines
{
public:
    static DebugLogLines& instance()
    {
        static DebugLogLines lines;
        return lines;
    }

    // The lines of `logger_name` written since the last call.
    QStringList take(const QString& logger_name)
    {
        const QStringList all = read_lines(m_console);
        QStringList lines;
        for (qsizetype i = m_taken; i < all.size(); ++i) {
            const QString line = all[i].mid(all[i].indexOf(QLatin1String(" - ")) + 3);
            if (line.startsWith(logger_name + QStringLiteral(" - "))) {
                lines << line;
            }
        }
        m_taken = all.size();
        return lines;
    }

private:
    DebugLogLines() = default;

    LogCapture m_capture { LogCapture::Mode::development };
    std::FILE* m_console = m_capture.console();
    qsizetype m_taken = 0;
};

// The error `fn` throws, with its exact type (void when it returns normally) and its text as QString.
struct CaughtText
{
    std::type_index type = typeid(void);
    QString message;
};

inline CaughtText caught_text(const std::function<void()>& fn)
{
    const Caught error = caught(fn);
    return { error.type, QString::fromStdString(error.message) };
}

// The kiosk clock stands where the test puts it.
class ClockScope
{
public:
    explicit ClockScope(const DateTime& start)
        : m_now(start)
    {
        clock::set_source([this] { return m_now; });
    }
    ~ClockScope() { clock::reset_source(); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

    void set(const DateTime& now) { m_now = now; }
    const DateTime& now() const { return m_now; }

private:
    DateTime m_now;
};

} // namespace kelta::test
