/*
 * Finds the running executable through /proc and builds the program's directories from its
 * location. Each is computed at the first call and kept in a function static, so the accessors can
 * be called in any order and their references stay valid.
 */
#include "src/config/paths.h"

#include "src/errors/os_error.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace kelta
{

namespace
{

// The root directory already ends with the separator.
QString join(const QString& dir, const char* name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + QLatin1String(name) : dir + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

QString get_project_root()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    // readlink adds no terminator and does not report a cut, so a completely filled buffer is
    // treated as a path that is too long.
    if (length < 0 || length == ssize_t(sizeof(buffer))) {
        throw os_error(length < 0 ? errno : ENAMETOOLONG, QStringLiteral("/proc/self/exe"));
    }
    const QString executable = QString::fromLocal8Bit(buffer, length);
    const qsizetype slash = executable.lastIndexOf(QLatin1Char('/'));
    // "/opt/k/app" gives "/opt/k"; "/app" has its slash at 0 and gives "/".
    return slash <= 0 ? QStringLiteral("/") : executable.left(slash);
}

const QString& ROOT_DIR()
{
    static const QString dir = get_project_root();
    return dir;
}

const QString& UI_DIR()
{
    static const QString dir = join(ROOT_DIR(), "ui");
    return dir;
}

const QString& TRANSLATIONS_DIR()
{
    static const QString dir = join(UI_DIR(), "translations");
    return dir;
}

const QString& SRC_TRANSLATIONS_DIR()
{
    static const QString dir = join(join(ROOT_DIR(), "src"), "translations");
    return dir;
}

} // namespace kelta
