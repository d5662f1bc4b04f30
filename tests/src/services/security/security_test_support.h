#pragma once

// Shared by the security rule tests: the settings guard, the program's log lines read back (debug lines
// included), the exact error a call throws, and the kiosk's present.

#include "log/logger.h"
#include "src/errors/base_errors.h"
#include "tests/support/clock_scope.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"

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

// The program's logging in development mode (debug lines on the console), set up once per test program.
inline LogCapture& debug_log()
{
    static LogCapture capture { LogCapture::Mode::development };
    return capture;
}

} // namespace kelta::test
