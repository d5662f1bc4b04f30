/*
 * Keeps a button's letters whole when its style sheet's padding is too tall for its fixed height.
 * The written pixel padding is read from the sheet and the room the style leaves is measured. From
 * these a smaller padding is worked out where needed and appended after the sheet through
 * append_style.
 */
#include "ui/shared_components/text_room.h"

#include "ui/shared_components/small_screen.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kelta
{
namespace
{

// The padding at the top and at the bottom that the last "padding:" of `style` writes in pixels ("8px 12px",
// "10px", "1px 2px 3px 4px"), or none when it writes them in another form.
std::optional<std::pair<int, int>> written_padding(const QString& style)
{
    // "padding-top:" does not match, so declarations appended by fit_padding_to_text are not read
    // back as the written padding.
    static const QRegularExpression declaration(QStringLiteral("(?:^|[;{\\s])padding\\s*:\\s*([^;}]*)"));
    static const QRegularExpression pixels(QRegularExpression::anchoredPattern(QStringLiteral("(\\d+)px")));
    QString value;
    for (auto matches = declaration.globalMatch(style); matches.hasNext();) {
        value = matches.next().captured(1).trimmed();
    }
    std::vector<int> sides;
    for (const QString& part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = pixels.match(part);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        sides.push_back(match.captured(1).toInt());
    }
    if (sides.empty() || sides.size() > 4) {
        return std::nullopt;
    }
    // CSS order: with three or four values the third is the bottom, so "1px 2px 3px 4px" gives 1
    // and 3; with one or two the first serves both.
    return std::pair(sides[0], sides.size() >= 3 ? sides[2] : sides[0]);
}

} // namespace

int fitting_padding(const QFont& font, int height, int inset, int written)
{
    const QFontMetricsF metrics(font);
    const int line = int(std::ceil(metrics.ascent() + metrics.descent()));
    if (height - 2 * inset - 2 * written >= line) {
        return written;
    }
    // With height 40, inset 2, written 12 and a line of 19, 12 pixels are left, so the padding
    // becomes (40 - 4 - 19) / 2 = 8.
    return std::max(0, (height - 2 * inset - line) / 2);
}

void fit_padding_to_text(QPushButton* button)
{
    const QString style = button->styleSheet();
    const std::optional<std::pair<int, int>> padding = written_padding(style);
    if (!padding) {
        return;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).height();
    // What neither contents nor padding take is margin and border: height 60, room 32 and padding
    // 12 twice give 2 a side.
    const int inset = (button->height() - room - padding->first - padding->second) / 2;
    const int written = std::max(padding->first, padding->second);
    const int fitting = fitting_padding(button->font(), button->height(), inset, written);
    if (fitting == written) {
        return;
    }
    const QString declarations = QStringLiteral("padding-top: %1px; padding-bottom: %1px;").arg(fitting);
    append_style(button,
        style.contains(QLatin1Char('{')) ? QStringLiteral("QPushButton { ") + declarations + QStringLiteral(" }")
                                         : declarations);
}

} // namespace kelta
