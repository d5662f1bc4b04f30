#include "src/utils/text_form.h"

#include <cmath>

namespace kelta {

QString to_text(double v)
{
    if (std::isnan(v)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(v)) {
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    }
    // Shortest text that reads back to the same double, with ".0" on whole numbers.
    QString out = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')) && !out.contains(QLatin1Char('n'))) {
        out += QStringLiteral(".0");
    }
    return out;
}

QString repr(const QString& v)
{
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

} // namespace kelta
