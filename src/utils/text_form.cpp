/*
 * Turns values into text in two styles: Python's str and repr forms, and JSON. to_text() prints a
 * top-level JSON string bare, while repr() and values inside containers go through json_repr(),
 * which quotes them. json_dumps() hands one output string down through dump(), which calls itself
 * for nested arrays and objects and leaves strings and keys to dump_string(). Both styles share
 * to_text(double) for finite numbers, so a change of its layout shows in both.
 */
#include "src/utils/text_form.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kelta
{

QString to_text(double v)
{
    if (std::isnan(v)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(v)) {
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    }
    // Shortest round-trip digits, then the original's layout: positional notation while the
    // decimal point lies between 10^-4 and 10^16, exponent notation (two digits at least) beyond.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string sci(buf, result.ptr);
    const auto e = sci.find('e');
    const bool negative = sci.front() == '-';
    std::string digits = sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(e + 1));
    // The number of digits before the decimal point. 1234.5 arrives as 1.2345e+03, so digits is
    // "12345", point is 4 and the result is "1234.5".
    const int point = exponent + 1;
    const int n = int(digits.size());
    std::string out = negative ? "-" : "";
    // 1e16 has point 17 and prints as "1e+16"; 0.00001 has point -4 and prints as "1e-05".
    if (point <= -4 || point > 16) {
        out += digits.substr(0, 1);
        if (n > 1) {
            out += "." + digits.substr(1);
        }
        const std::string magnitude = std::to_string(std::abs(exponent));
        out += std::string(exponent < 0 ? "e-" : "e+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
    } else if (point <= 0) {
        // 0.00012 has digits "12" and point -3, so three zeros go in front.
        out += "0." + std::string(size_t(-point), '0') + digits;
    } else if (point >= n) {
        // 100 has digits "1" and point 3: two zeros are added, and ".0" keeps it recognisable as a
        // floating-point number. Zero comes out as "0.0".
        out += digits + std::string(size_t(point - n), '0') + ".0";
    } else {
        out += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    return QString::fromLatin1(out);
}

QString to_text(Duration v)
{
    const qint64 seconds = v.seconds();
    // Hours are not padded: 3725 seconds give "1:02:05".
    QString out = QStringLiteral("%1:%2:%3")
                      .arg(seconds / 3600)
                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (v.days() != 0) {
        const qint64 days = v.days();
        out = QStringLiteral("%1 %2, ").arg(days).arg(
                  days == 1 || days == -1 ? QStringLiteral("day") : QStringLiteral("days"))
            + out;
    }
    if (v.microseconds() != 0) {
        // Padded to six digits, since 500 microseconds must read ".000500" and not ".500".
        out += QStringLiteral(".%1").arg(v.microseconds(), 6, 10, QLatin1Char('0'));
    }
    return out;
}

QString to_text(uint128 v)
{
    std::string digits;
    // The loop body runs at least once, so that 0 gives "0" and not an empty text. Digits come out
    // lowest first, hence the insertion at the front.
    do {
        digits.insert(digits.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return QString::fromLatin1(digits);
}

QString repr(const QString& v)
{
    // Double quotes are chosen just when they save escaping: it's becomes "it's". A text holding
    // both kinds gets single quotes, with its single quotes escaped.
    const bool use_double = v.contains(QLatin1Char('\'')) && !v.contains(QLatin1Char('"'));
    const QChar quote = use_double ? QLatin1Char('"') : QLatin1Char('\'');
    QString out = quote;
    for (const QChar c : v) {
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == quote) {
            out += QLatin1Char('\\') + c;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            // Reached after the named escapes, so it takes the remaining control characters:
            // U+0007 becomes \x07. Characters beyond ASCII pass unchanged.
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += quote;
    return out;
}

namespace
{

// Python-style repr of a value inside a container; a top-level text is printed bare by to_text.
QString json_repr(const JsonValue& v)
{
    if (v.is_null()) {
        return QStringLiteral("None");
    }
    if (v.is_bool()) {
        return to_text(v.to_bool());
    }
    if (v.is_integer()) {
        return to_text(v.to_integer());
    }
    if (v.is_double()) {
        return to_text(v.to_double());
    }
    if (v.is_string()) {
        return repr(v.to_string());
    }
    if (v.is_array()) {
        return to_text(v.to_array());
    }
    return to_text(v.to_object());
}

// The characters that have a short escape.
const char* short_escape(char16_t c)
{
    switch (c) {
    case u'"':
        return "\\\"";
    case u'\\':
        return "\\\\";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    case u'\b':
        return "\\b";
    case u'\f':
        return "\\f";
    default:
        return nullptr;
    }
}

void dump_string(QString& out, const QString& text, bool ensure_ascii)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (const char* escape = short_escape(u)) {
            out += QLatin1String(escape);
        } else if (u < 0x20 || (ensure_ascii && u > 0x7e)) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

void dump(QString& out, const JsonValue& v, bool ensure_ascii)
{
    if (v.is_null()) {
        out += QStringLiteral("null");
    } else if (v.is_bool()) {
        out += v.to_bool() ? QStringLiteral("true") : QStringLiteral("false");
    } else if (v.is_integer()) {
        out += QString::number(v.to_integer());
    } else if (v.is_double()) {
        const double d = v.to_double();
        // Handled apart from to_text(), whose "nan" and "inf" differ from the spellings Python's
        // json module uses. Standard JSON has no such numbers, so a strict parser refuses them.
        if (std::isnan(d)) {
            out += QStringLiteral("NaN");
        } else if (std::isinf(d)) {
            out += d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        } else {
            // A whole number held as a double keeps its ".0", which sets it apart from an integer.
            out += to_text(d);
        }
    } else if (v.is_string()) {
        dump_string(out, v.to_string(), ensure_ascii);
    } else if (v.is_array()) {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& item : v.to_array()) {
            if (!first) {
                out += QStringLiteral(", ");
            }
            first = false;
            dump(out, item, ensure_ascii);
        }
        out += QLatin1Char(']');
    } else {
        out += QLatin1Char('{');
        bool first = true;
        // Members are written in the order in which the object yields them; nothing is sorted
        // here.
        for (const auto& [key, item] : v.to_object()) {
            if (!first) {
                out += QStringLiteral(", ");
            }
            first = false;
            dump_string(out, key, ensure_ascii);
            out += QStringLiteral(": ");
            dump(out, item, ensure_ascii);
        }
        out += QLatin1Char('}');
    }
}

} // namespace

QString to_text(const JsonValue& v)
{
    // The text abc prints as abc here, but as 'abc' through repr() or inside an array.
    return v.is_string() ? v.to_string() : json_repr(v);
}

QString repr(const JsonValue& v)
{
    return json_repr(v);
}

QString json_dumps(const JsonValue& value, bool ensure_ascii)
{
    QString out;
    dump(out, value, ensure_ascii);
    return out;
}

} // namespace kelta
