// A small program that runs the start-up steps the tests name on its command line, in order, so that
// a test can watch them in a process of their own: its own environment, working directory, user and
// standard output. An error that escapes ends it with status 1 and a report on standard error, as
// start-up does.
//
//   --as-nobody          first argument only: drop to the user nobody when run as root (status 77
//                        when that is impossible)
//   system-env=PATH      the system .env that `setup` loads
//   setup                the logging set-up
//   log=LEVEL:NAME:TEXT  one record through the logger NAME
//   program-env          the .env of the program's directory
//   default-env          the default .env search
//   load=PATH            one .env file
//   close                the end of start-up's .env loads
//   print=NAME           "NAME=value" or "NAME unset" on standard output
//   paths                the four program directories, one a line

#include "log/logger.h"
#include "src/config/dotenv.h"
#include "src/config/paths.h"
#include "src/errors/base_errors.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

constexpr int CANNOT_DROP = 77;

bool drop_to_nobody()
{
    if (::geteuid() != 0) {
        return true;
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        return false;
    }
    // The sanitizers' leak check needs a dumpable process.
    ::prctl(PR_SET_DUMPABLE, 1);
    return ::getuid() == 65534;
}

kelta::log::Level parse_level(const QString& name)
{
    using kelta::log::Level;
    if (name == QLatin1String("DEBUG")) {
        return Level::Debug;
    }
    if (name == QLatin1String("INFO")) {
        return Level::Info;
    }
    if (name == QLatin1String("WARNING")) {
        return Level::Warning;
    }
    if (name == QLatin1String("ERROR")) {
        return Level::Error;
    }
    return Level::Critical;
}

void run_step(const QString& step, kelta::log::SetupOptions& options)
{
    const QString value = step.section(QLatin1Char('='), 1);
    if (step.startsWith(QLatin1String("system-env="))) {
        options.system_env_file = value;
    } else if (step == QLatin1String("setup")) {
        kelta::log::setup_logging(options);
    } else if (step.startsWith(QLatin1String("log="))) {
        const auto& logger = kelta::log::get_logger(value.section(QLatin1Char(':'), 1, 1));
        KLOG_AT(logger, parse_level(value.section(QLatin1Char(':'), 0, 0)), value.section(QLatin1Char(':'), 2));
    } else if (step == QLatin1String("program-env")) {
        kelta::dotenv::load_program_dir_dotenv();
    } else if (step == QLatin1String("default-env")) {
        kelta::dotenv::load_default_dotenv();
    } else if (step.startsWith(QLatin1String("load="))) {
        kelta::dotenv::load_dotenv(value);
    } else if (step == QLatin1String("close")) {
        kelta::dotenv::close_loading();
    } else if (step.startsWith(QLatin1String("print="))) {
        const QByteArray name = value.toUtf8();
        const char* v = std::getenv(name.constData());
        std::printf(v ? "%s=%s\n" : "%s unset\n", name.constData(), v);
    } else if (step == QLatin1String("paths")) {
        for (const QString& dir :
            { kelta::ROOT_DIR(), kelta::UI_DIR(), kelta::TRANSLATIONS_DIR(), kelta::SRC_TRANSLATIONS_DIR() }) {
            std::printf("%s\n", dir.toUtf8().constData());
        }
    } else {
        throw kelta::ValueError(QStringLiteral("unknown step: ") + step);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--as-nobody")) {
        if (!drop_to_nobody()) {
            return CANNOT_DROP;
        }
        first = 2;
    }
    kelta::log::SetupOptions options;
    try {
        for (int i = first; i < argc; ++i) {
            run_step(QString::fromUtf8(argv[i]), options);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
    return 0;
}
