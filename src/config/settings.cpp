#include "src/config/settings.h"

#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdlib>

namespace kelta::settings
{
namespace
{

using enum Form;
using enum Timing;

// clang-format off
const std::vector<Row> ROWS {
    { "COMPANY",           nullptr,  Text,      AtLoad,   "start-up, page manager, translations: the customer profile" },
    { "ENV",               nullptr,  Text,      AtLoad,   "\"dev\": windowed, development badge and scanner, debug logs" },
    { "LANGUAGES",         nullptr,  Text,      AtLoad,   "application state and language buttons: \"code,label;...\"" },
    { "DEFAULT_ACTION",    nullptr,  Text,      AtLoad,   "application state: the action sent with a code" },
    { "IDLE_TIME",         nullptr,  Integer,   AtLoad,   "inactivity time-out in seconds; readers' time-outs" },
    { "SCREEN_RES",        "1024",   Integer,   AtLoad,   "screen width class of pages and widgets (1024, 1280, 1920)" },
    { "MIN_CODE_LENGTH",   nullptr,  Integer,   AtLoad,   "code pages: shortest code that may be submitted" },
    { "TRANSLATION",       nullptr,  Text,      AtLoad,   "keyboard dialog: its layout by translation" },
    { "LOCKER_FILTER",     "all",    Text,      AtLoad,   "locker list: which cells are shown" },
    { "QRCODE",            nullptr,  Switch,    AtLoad,   "\"1\": scanned codes reach the pages" },
    { "RFID",              nullptr,  Switch,    AtLoad,   "\"1\": badge reads reach the pages" },
    { "RFID_DEV_UID",      "rfid-001", Text,    EachCall, "development badge UID (ENV \"dev\" only)" },
    { "SCREEN_LOCK_TIMER", nullptr,  Integer,   EachCall, "minutes the kiosk stays locked after failed codes" },
    { "ADVERTISEMENT_URL", nullptr,  Text,      AtLoad,   "address shown by the advertisement page" },
};
// clang-format on

QString environment_text(std::string_view name)
{
    const QByteArray key(name.data(), qsizetype(name.size()));
    const char* raw = std::getenv(key.constData());
    return raw == nullptr ? QString() : QString::fromLocal8Bit(raw);
}

QString name_text(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

const std::vector<Row>& rows()
{
    return ROWS;
}

const Row& row(std::string_view name)
{
    for (const Row& r : ROWS) {
        if (name == r.name) {
            return r;
        }
    }
    throw RuntimeError(QStringLiteral("No setting row for %1").arg(name_text(name)));
}

bool is_set(std::string_view name)
{
    (void)row(name);
    const QByteArray key(name.data(), qsizetype(name.size()));
    return std::getenv(key.constData()) != nullptr;
}

std::optional<QString> value(std::string_view name)
{
    const Row& r = row(name);
    if (is_set(name)) {
        return environment_text(name);
    }
    if (r.fallback != nullptr) {
        return QString::fromUtf8(r.fallback);
    }
    return std::nullopt;
}

QString value_or(std::string_view name, const QString& fallback)
{
    (void)row(name);
    return is_set(name) ? environment_text(name) : fallback;
}

QString required(std::string_view name)
{
    std::optional<QString> text = value(name);
    if (!text) {
        throw EnvironmentError(QStringLiteral("%1 is not set").arg(name_text(name)));
    }
    return *text;
}

qint64 integer_of(std::string_view name, const QString& text)
{
    const std::optional<qint64> number = parse_int(text);
    if (!number) {
        throw ValueError(QStringLiteral("%1 must be a whole number, got '%2'").arg(name_text(name), text));
    }
    return *number;
}

qint64 integer(std::string_view name)
{
    return integer_of(name, required(name));
}

bool switch_on(std::string_view name)
{
    return value(name) == QStringLiteral("1");
}

bool is_dev_mode()
{
    return value("ENV") == QStringLiteral("dev");
}

qint64 screen_res_number(const QString& fallback)
{
    return integer_of("SCREEN_RES", value_or("SCREEN_RES", fallback));
}

QString screen_res_text(const std::optional<QString>& fallback)
{
    if (is_set("SCREEN_RES")) {
        return environment_text("SCREEN_RES");
    }
    if (fallback) {
        return *fallback;
    }
    throw EnvironmentError(QStringLiteral("SCREEN_RES is not set"));
}

bool text_sorts_after(const QString& screen_res, const QString& bound)
{
    // Code point order, as the original compared texts; QString::compare orders UTF-16 units.
    const QList<uint> left = screen_res.toUcs4();
    const QList<uint> right = bound.toUcs4();
    return std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end());
}

} // namespace kelta::settings
