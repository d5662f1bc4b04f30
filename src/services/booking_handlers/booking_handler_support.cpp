/*
 * Turns the environment settings of the booking handlers into typed values and moves dates by
 * whole minutes or days. Each reader gets the raw text from the settings module and either
 * converts it or throws EnvironmentError, so a handler under construction never holds a half-read
 * setting. Switches and integers share the same trimming and parsing helpers, while actions are
 * matched untrimmed. Both date functions go through one range-checked helper that counts in
 * microseconds.
 */
#include "src/services/booking_handlers/booking_handler_support.h"

#include "src/config/dotenv.h"
#include "src/config/paths.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"
#include "src/utils/text_form.h"

#include <QDir>

namespace kelta::booking_handlers
{

namespace
{

// Only blanks and tabs count as padding here: a line feed around a value is a fault in the setting.
QString strip_blanks_and_tabs(const QString& text)
{
    const auto padding = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && padding(text.at(start))) {
        ++start;
    }
    while (end > start && padding(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// Expects text already stripped of blanks and tabs, so whitespace still at an edge is another
// kind, such as a line feed, and is refused before parse_int sees it: " 15\n" arrives as "15\n"
// and gives no value.
std::optional<qint64> decimal_integer(const QString& stripped)
{
    if (stripped.isEmpty() || stripped.front().isSpace() || stripped.back().isSpace()) {
        return std::nullopt;
    }
    return parse_int(stripped);
}

DateTime add_span(const DateTime& from, qint64 count, qint64 unit_micros)
{
    static const qint64 earliest = DateTime::from_parts(1, 1, 1).micros();
    static const qint64 latest = DateTime::from_parts(9999, 12, 31, 23, 59, 59, 999999).micros();
    qint64 delta = 0;
    qint64 result = 0;
    // The order matters: the product, then the sum, then the range, so `result` is compared only
    // when neither step overflowed. With 15 minutes, 15 * 60,000,000 gives a delta of 900,000,000
    // microseconds.
    if (__builtin_mul_overflow(count, unit_micros, &delta) || __builtin_add_overflow(from.micros(), delta, &result)
        || result < earliest || result > latest) {
        throw ValueError(QStringLiteral("date value out of range"));
    }
    return DateTime::from_micros(result);
}

} // namespace

QString services_dotenv_path()
{
    return QDir(ROOT_DIR()).filePath(QStringLiteral("src/services/.env"));
}

void load_services_dotenv()
{
    dotenv::load_dotenv(services_dotenv_path());
}

bool read_switch(const char* name)
{
    const QString text = settings::required(name);
    const QString stripped = strip_blanks_and_tabs(text);
    if (stripped == QLatin1String("True")) {
        return true;
    }
    if (stripped == QLatin1String("False")) {
        return false;
    }
    // Reached only when the text is neither word: "0" turns the switch off, "2" or "-1" turns it
    // on.
    if (const std::optional<qint64> value = decimal_integer(stripped)) {
        return *value != 0;
    }
    // The message quotes the text as set, not the stripped one, so that stray padding stays
    // visible.
    throw EnvironmentError(
        QStringLiteral("%1 must be True, False or an integer, not %2").arg(QLatin1String(name), repr(text)));
}

qint64 read_integer(const char* name)
{
    const QString text = settings::required(name);
    if (const std::optional<qint64> value = decimal_integer(strip_blanks_and_tabs(text))) {
        return *value;
    }
    throw EnvironmentError(QStringLiteral("%1 must be an integer, not %2").arg(QLatin1String(name), repr(text)));
}

std::optional<Actions> read_action(const char* name)
{
    const std::optional<QString> text = settings::value(name);
    if (!text) {
        return std::nullopt;
    }
    if (!Actions::is_valid_action(*text)) {
        throw EnvironmentError(QStringLiteral("%1 must be a valid action").arg(QLatin1String(name)));
    }
    return Actions::from_text(*text);
}

DateTime add_minutes(const DateTime& from, qint64 minutes)
{
    return add_span(from, minutes, 60 * DateTime::USECS_PER_SECOND);
}

DateTime add_days(const DateTime& from, qint64 days)
{
    return add_span(from, days, DateTime::USECS_PER_DAY);
}

} // namespace kelta::booking_handlers
