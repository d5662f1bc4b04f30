#pragma once

#include "src/config/paths.h"
#include "ui/design_manager.h"
#include "ui/theme/theme_value.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QScroller>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace kelta::test
{

// The default theme of the source tree, a copy that a test may change.
inline ThemeValue default_theme()
{
    static const bool loaded = [] {
        load_theme_table(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes"));
        return true;
    }();
    (void)loaded;
    return theme()[QStringLiteral("default")];
}

// The node at a dotted path ("global.header.height"); a missing step fails like the widgets' look-ups.
inline ThemeValue& at(ThemeValue& root, const QString& path)
{
    ThemeValue* node = &root;
    for (const QString& key : path.split(QLatin1Char('.'))) {
        node = &(*node)[key];
    }
    return *node;
}

// Replaces (or adds) the value at a dotted path.
inline void set_at(ThemeValue& root, const QString& path, ThemeValue value)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    ThemeValue& parent = dot < 0 ? root : at(root, path.left(dot));
    parent.set(path.mid(dot + 1), std::move(value));
}

inline void remove_at(ThemeValue& root, const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    ThemeValue& parent = dot < 0 ? root : at(root, path.left(dot));
    ASSERT_TRUE(parent.map().erase(path.mid(dot + 1))) << path.toStdString();
}

// Whether an icon has a picture to show: a QIcon made from a missing file is not null, it just draws nothing.
inline bool has_picture(const QIcon& icon)
{
    return !icon.pixmap(QSize(16, 16)).isNull();
}

// Every text that a visible widget of `root` shows.
inline QStringList shown_texts(const QWidget& root)
{
    QStringList texts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            texts << line->text() << line->placeholderText();
        } else if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
            texts << edit->toPlainText();
        }
    }
    return texts;
}

// The shown texts of `root` that hold a missing translation, "[key]".
inline QStringList missing_translations(const QWidget& root)
{
    static const QRegularExpression key(QStringLiteral("\\[[A-Za-z0-9_.-]+\\]"));
    QStringList missing;
    for (const QString& text : shown_texts(root)) {
        if (key.match(text).hasMatch()) {
            missing << text;
        }
    }
    return missing;
}

// The rectangle that `label` draws its text in, as QLabel lays it out: inside its frame (a style sheet's border and
// padding included) and its margin, less the indent that a framed label keeps on its aligned side.
inline QRect label_text_box(const QLabel& label)
{
    const int margin = label.margin();
    QRect box = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() != 0) {
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    }
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        box.adjust(align & Qt::AlignLeft ? indent : 0, align & Qt::AlignTop ? indent : 0,
            align & Qt::AlignRight ? -indent : 0, align & Qt::AlignBottom ? -indent : 0);
    }
    return box;
}

// The rectangle that `button` draws its text and icon in: inside its style's frame, a style sheet's border, padding
// and margin included. The text is cut at its edges.
inline QRect button_text_box(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (button.isFlat()) {
        option.features |= QStyleOptionButton::Flat;
    }
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

// Where `text` in `font` puts its ink when drawn in a box of `width` by `height` with `flags`, as QPainter lays it
// out: lines broken at the box's width where the text wraps, each line as high as the font's ascent and descent and
// stacked by its line spacing, the block aligned in the box. Horizontally the lines' advance, vertically the ink of
// the letters on the first and the last line (an accent above, a hook below), in the box's coordinates.
inline QRectF text_ink(const QFont& font, const QString& text, qreal width, qreal height, int flags)
{
    const QFontMetricsF metrics(font);
    const bool wrap = flags & Qt::TextWordWrap;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    qreal widest = 0;
    QStringList lines;
    for (const QString& paragraph :
        QString(text).replace(QChar::LineSeparator, QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrap ? width : 1e6);
            widest = std::max(widest, line.naturalTextWidth());
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    const qreal line_height = metrics.ascent() + metrics.descent();
    const qreal block = lines.size() * line_height + (lines.size() - 1) * metrics.leading();
    const qreal top = flags & Qt::AlignBottom ? height - block : flags & Qt::AlignVCenter ? (height - block) / 2 : 0;
    const qreal left = flags & Qt::AlignRight ? width - widest : flags & Qt::AlignHCenter ? (width - widest) / 2 : 0;
    const qreal last_baseline = top + (lines.size() - 1) * (line_height + metrics.leading()) + metrics.ascent();
    return QRectF(QPointF(left, top + metrics.ascent() + metrics.tightBoundingRect(lines.first()).top()),
        QPointF(left + widest, last_baseline + metrics.tightBoundingRect(lines.last()).bottom()));
}

// The ink of the text of `button`, against the box it is drawn in: its text beside its icon, with the style's
// 4 pixels between.
inline QRectF button_text_ink(const QPushButton& button, const QRect& box)
{
    const QString text = QString(button.text()).remove(QLatin1Char('&'));
    if (button.icon().isNull()) {
        return text_ink(button.font(), text, box.width(), box.height(), Qt::AlignCenter);
    }
    const QSize icon = button.iconSize();
    const QRectF ink = text_ink(button.font(), text, 1e6, box.height(), Qt::AlignVCenter);
    const qreal width = icon.width() + 4 + ink.width();
    const qreal left = (box.width() - width) / 2;
    return QRectF(left, std::min(ink.top(), (box.height() - icon.height()) / 2.0), width,
        std::max(ink.bottom(), (box.height() + icon.height()) / 2.0)
            - std::min(ink.top(), (box.height() - icon.height()) / 2.0));
}

// Whether ink at `ink` is cut by a box of `size` at the origin: by half a pixel or more on one side.
inline bool cuts(const QSizeF& size, const QRectF& ink)
{
    return ink.left() <= -0.5 || ink.top() <= -0.5 || ink.right() >= size.width() + 0.5
        || ink.bottom() >= size.height() + 0.5;
}

// The visible texts of `root` that the label or button showing them cuts, each with the box it is drawn in and the
// columns and rows its text takes there: wider or higher than that box, a label's or button's frame, style-sheet
// border, padding and margin taken off (word-wrapped text laid out at the box's width; the letters placed on lines of
// the font's ascent and descent), or, for a text that does not wrap, wider than the widget's own size hint.
inline QStringList clipped_texts(const QWidget& root)
{
    QStringList clipped;
    const auto report = [&](const QWidget* widget, const QString& text, const QSize& box, const QRectF& ink) {
        clipped << QStringLiteral("%1 '%2' is drawn in %3x%4, its text takes columns %5 to %6 and rows %7 to %8")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                       .arg(box.width())
                       .arg(box.height())
                       .arg(std::floor(ink.left()))
                       .arg(std::ceil(ink.right()))
                       .arg(std::floor(ink.top()))
                       .arg(std::ceil(ink.bottom()));
    };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        const QString text = label->text();
        if (!label->isVisibleTo(&root) || text.isEmpty()) {
            continue;
        }
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            // Rich text: the label's own layout of it, at its width where it wraps.
            const QSizeF needed = label->wordWrap() ? QSizeF(label->width(), label->heightForWidth(label->width()))
                                                    : QSizeF(label->sizeHint());
            const QRectF ink(QPointF(0, 0), needed);
            if (cuts(label->size(), ink)) {
                report(label, text, label->size(), ink);
            }
            continue;
        }
        const QRect box = label_text_box(*label);
        const QRectF ink = text_ink(label->font(), text, box.width(), box.height(),
            int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0));
        if (cuts(box.size(), ink)) {
            report(label, text, box.size(), ink);
        } else if (!label->wordWrap() && label->width() < label->minimumSizeHint().width()) {
            report(label, text, label->size(), QRectF(0, 0, label->minimumSizeHint().width(), label->height()));
        }
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&root) || button->text().isEmpty()) {
            continue;
        }
        const auto* push = qobject_cast<const QPushButton*>(button);
        const QRect box = push ? button_text_box(*push) : QRect();
        const QRectF ink = push ? button_text_ink(*push, box) : QRectF();
        if (push && cuts(box.size(), ink)) {
            report(button, button->text(), box.size(), ink);
        } else if (button->width() < button->sizeHint().width()) {
            report(button, button->text(), button->size(), QRectF(0, 0, button->sizeHint().width(), button->height()));
        }
    }
    return clipped;
}

// A control of a page: something a finger presses or types into.
inline bool is_control(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

inline QString control_name(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        text = line->placeholderText();
    }
    return QString::fromLatin1(widget->metaObject()->className())
        + (widget->objectName().isEmpty() ? QString() : QLatin1Char(' ') + widget->objectName())
        + (text.isEmpty() ? QString() : QStringLiteral(" '") + text + QLatin1Char('\''));
}

// The grids of `root` whose visible buttons of one span differ in size: a key or a tile squeezed beside its equals,
// with the size of the first one of its span.
inline QStringList unequal_grid_buttons(const QWidget& root)
{
    QStringList unequal;
    for (const QGridLayout* grid : root.findChildren<QGridLayout*>()) {
        std::map<std::pair<int, int>, const QWidget*> first_of_span;
        for (int i = 0; i < grid->count(); ++i) {
            const QWidget* widget = grid->itemAt(i)->widget();
            if (!qobject_cast<const QAbstractButton*>(widget) || !widget->isVisibleTo(&root)) {
                continue;
            }
            int row = 0;
            int column = 0;
            int rows = 0;
            int columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            const auto [first, inserted] = first_of_span.emplace(std::pair(rows, columns), widget);
            // A layout hands the pixels that do not divide evenly to some of its cells.
            const QSize difference = first->second->size() - widget->size();
            if (!inserted && (std::abs(difference.width()) > 1 || std::abs(difference.height()) > 1)) {
                unequal << QStringLiteral("%1 at row %2, column %3 is %4x%5, %6 is %7x%8")
                               .arg(control_name(widget))
                               .arg(row)
                               .arg(column)
                               .arg(widget->width())
                               .arg(widget->height())
                               .arg(control_name(first->second))
                               .arg(first->second->width())
                               .arg(first->second->height());
            }
        }
    }
    return unequal;
}

// The pixel value that the style sheet of `widget` gives last to a property, as `property_value` finds it (its first
// group), or none. Rules and bare declarations alike: enough to read the box that a widget's own style sheet draws.
inline std::optional<double> style_pixels(const QWidget& widget, const QRegularExpression& property_value)
{
    std::optional<double> last;
    auto matches = property_value.globalMatch(widget.styleSheet());
    while (matches.hasNext()) {
        last = matches.next().captured(1).toDouble();
    }
    return last;
}

// Whether the style sheet of `widget` paints a background of its own.
inline bool paints_background(const QWidget& widget)
{
    static const QRegularExpression background(QStringLiteral("(?:^|[;{\\s])background(?:-color)?\\s*:\\s*([^;}]*)"));
    QString last;
    auto matches = background.globalMatch(widget.styleSheet());
    while (matches.hasNext()) {
        last = matches.next().captured(1).trimmed();
    }
    return !last.isEmpty() && last != QStringLiteral("none") && last != QStringLiteral("transparent");
}

// The corner radius that Qt draws `box` with for a written `radius`: none when two corners would overlap.
inline double drawn_radius(const QRectF& box, double radius)
{
    return 2 * radius > box.width() || 2 * radius > box.height() ? 0 : radius;
}

// Whether `point` lies inside the rectangle `box` rounded by `radius`, give or take a pixel of smoothing.
inline bool inside_rounded(const QRectF& box, double radius, const QPointF& point)
{
    constexpr double SMOOTHING = 1.0;
    if (!box.adjusted(-SMOOTHING, -SMOOTHING, SMOOTHING, SMOOTHING).contains(point)) {
        return false;
    }
    const double x = std::clamp(point.x(), box.left() + radius, box.right() - radius);
    const double y = std::clamp(point.y(), box.top() + radius, box.bottom() - radius);
    return std::hypot(point.x() - x, point.y() - y) <= radius + SMOOTHING;
}

// The controls of `root` that paint a background of their own and stand out of the rounded outline of the frame
// they lie in (the nearest widget around them whose style sheet rounds its corners): a square end over a round one.
inline QStringList controls_standing_out(const QWidget& root)
{
    static const QRegularExpression border_radius(
        QStringLiteral("(?:^|[;{\\s])border-radius\\s*:\\s*(\\d+(?:\\.\\d+)?)px"));
    static const QRegularExpression margin_of(QStringLiteral("(?:^|[;{\\s])margin\\s*:\\s*(\\d+(?:\\.\\d+)?)px"));
    QStringList faults;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!is_control(widget) || !widget->isVisibleTo(&root) || !paints_background(*widget)) {
            continue;
        }
        const QWidget* frame = widget->parentWidget();
        std::optional<double> frame_radius;
        for (; frame; frame = frame == &root ? nullptr : frame->parentWidget()) {
            if ((frame_radius = style_pixels(*frame, border_radius))) {
                break;
            }
        }
        if (!frame) {
            continue;
        }
        const QRectF outline(QPointF(frame->mapTo(&root, QPoint(0, 0))), QSizeF(frame->size()));
        const double outline_radius = drawn_radius(outline, *frame_radius);
        const double margin = style_pixels(*widget, margin_of).value_or(0);
        const QRectF box = QRectF(QPointF(widget->mapTo(&root, QPoint(0, 0))), QSizeF(widget->size()))
                               .adjusted(margin, margin, -margin, -margin);
        const double radius = drawn_radius(box, style_pixels(*widget, border_radius).value_or(0));
        // Points along each of the control's corners, where they lie within the frame's rectangle (the rest is cut).
        bool stands_out = false;
        for (int corner = 0; corner < 4 && !stands_out; ++corner) {
            const double sx = corner % 2 == 0 ? -1 : 1;
            const double sy = corner < 2 ? -1 : 1;
            const QPointF centre(sx < 0 ? box.left() + radius : box.right() - radius,
                sy < 0 ? box.top() + radius : box.bottom() - radius);
            for (int step = 0; step <= 6 && !stands_out; ++step) {
                const double angle = step * std::numbers::pi / 12;
                const QPointF point = centre + QPointF(sx * radius * std::cos(angle), sy * radius * std::sin(angle));
                stands_out = outline.contains(point) && !inside_rounded(outline, outline_radius, point);
            }
        }
        if (stands_out) {
            faults << control_name(widget)
                    + QStringLiteral(" stands out of the rounded corners of %1 (radius %2)")
                          .arg(QString::fromLatin1(frame->metaObject()->className()))
                          .arg(outline_radius);
        }
    }
    return faults;
}

// The scrolled list that holds `widget` inside `root`: the viewport of the nearest scroll area around it, or null.
inline const QWidget* scrolled_viewport(const QWidget* widget, const QWidget& root)
{
    for (const QWidget* up = widget->parentWidget(); up && up != &root; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
        if (area && area->viewport() == up) {
            return up;
        }
    }
    return nullptr;
}

inline QRect global_rect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The controls of `root` shown on `screen` that a finger cannot reach, each with why: no room, squeezed below its
// smallest size, outside the screen, cut by a widget around it, or lying over another control. A control of a
// scrolled list is reachable when the list lies on the screen and scrolls at a touch.
inline QStringList unreachable_controls(const QWidget& root, const QRect& screen)
{
    QStringList faults;
    std::vector<std::pair<const QWidget*, QRect>> shown;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!is_control(widget) || !widget->isVisibleTo(&root)) {
            continue;
        }
        const QString name = control_name(widget);
        QRect rect = global_rect(widget);
        if (rect.isEmpty()) {
            faults << name + QStringLiteral(" has no room");
            continue;
        }
        QSize smallest = widget->minimumSize().isNull() ? widget->minimumSizeHint() : widget->minimumSize();
        if (widget->layout()) {
            // A button that holds a layout needs the room of what it holds.
            smallest = smallest.expandedTo(widget->layout()->totalMinimumSize());
        }
        if (widget->width() < smallest.width() || widget->height() < smallest.height()) {
            faults << name
                    + QStringLiteral(" is squeezed to %1x%2 below %3x%4")
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(smallest.width())
                          .arg(smallest.height());
        }
        const QWidget* viewport = scrolled_viewport(widget, root);
        if (viewport) {
            if (!QScroller::hasScroller(const_cast<QWidget*>(viewport)) && !global_rect(viewport).contains(rect)) {
                faults << name + QStringLiteral(" lies outside a list that does not scroll at a touch");
            }
            rect &= global_rect(viewport);
            if (rect.isEmpty()) {
                continue;
            }
        }
        const QWidget* last = viewport ? viewport : widget;
        QRect visible = rect;
        for (const QWidget* up = last->parentWidget(); up; up = up->parentWidget()) {
            visible &= global_rect(up);
            if (up == &root) {
                break;
            }
        }
        if (!screen.contains(rect)) {
            faults << name
                    + QStringLiteral(" lies outside the screen at %1,%2 %3x%4")
                          .arg(rect.x())
                          .arg(rect.y())
                          .arg(rect.width())
                          .arg(rect.height());
        } else if (visible != rect) {
            faults << name + QStringLiteral(" is cut by the widgets around it");
        }
        shown.emplace_back(widget, rect);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const auto& [a, a_rect] = shown[i];
            const auto& [b, b_rect] = shown[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || !a_rect.intersects(b_rect)) {
                continue;
            }
            faults << control_name(a) + QStringLiteral(" lies over ") + control_name(b);
        }
    }
    return faults;
}

// The picture files that a style sheet names, through url(...) or image: properties.
inline QStringList style_pictures(const QString& style)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)"));
    static const QRegularExpression image(QStringLiteral("image\\s*:\\s*(?!url\\()([^;\\s}]+\\.(?:png|svg|jpg|jpeg))"));
    QStringList paths;
    for (const QRegularExpression* pattern : { &url, &image }) {
        auto matches = pattern->globalMatch(style);
        while (matches.hasNext()) {
            paths << matches.next().captured(1).trimmed();
        }
    }
    return paths;
}

// The pictures that `root` and its widgets name but that do not exist: style-sheet pictures relative to the
// working directory, and button icons that draw nothing.
inline QStringList missing_pictures(const QWidget& root)
{
    QStringList missing;
    QList<const QWidget*> widgets { &root };
    for (const QWidget* child : root.findChildren<QWidget*>()) {
        widgets << child;
    }
    for (const QWidget* widget : widgets) {
        for (const QString& path : style_pictures(widget->styleSheet())) {
            if (!QFileInfo::exists(path)) {
                missing << widget->metaObject()->className() + QStringLiteral(" style: ") + path;
            }
        }
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (button && !button->icon().isNull() && !has_picture(button->icon())) {
            missing << widget->metaObject()->className() + QStringLiteral(" icon of '") + button->text()
                    + QLatin1Char('\'');
        }
    }
    return missing;
}

// The pictures of visible labels of `root` that hardly show on `shot`, a picture of `root` as it is drawn: the points
// of the picture that stand out from the colour behind it (read where the picture is transparent) cover only a small
// part of the picture's shape, as a keyhole shows where the padlock around it does not. A picture with no
// transparent point (a photograph, a background) is not judged.
inline QStringList hidden_pictures(const QWidget& root, const QImage& shot)
{
    // A point stands out when one of its channels differs from the colour behind by more than this; a picture shows
    // when what stands out spans at least this share of its shape's bounds.
    constexpr int STANDS_OUT = 48;
    constexpr double SHOWS = 0.10;
    // Points read along each side of the drawn picture: enough for a shape, few enough to cost nothing.
    constexpr int SAMPLES = 48;
    QStringList hidden;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        const QPixmap pixmap = label->pixmap();
        if (pixmap.isNull() || !label->isVisibleTo(&root)) {
            continue;
        }
        const int margin = label->margin();
        const QRect inside = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const QRect drawn = label->hasScaledContents()
            ? inside
            : QStyle::alignedRect(
                label->layoutDirection(), label->alignment(), pixmap.deviceIndependentSize().toSize(), inside);
        if (drawn.isEmpty()) {
            continue;
        }
        const QImage image = pixmap.toImage();
        const QPoint origin = label->mapTo(&root, drawn.topLeft());
        std::vector<std::pair<QPoint, QRgb>> opaque;
        long long behind[3] = { 0, 0, 0 };
        int behind_count = 0;
        for (int i = 0; i < SAMPLES; ++i) {
            for (int j = 0; j < SAMPLES; ++j) {
                const QPoint at(
                    drawn.width() * (2 * i + 1) / (2 * SAMPLES), drawn.height() * (2 * j + 1) / (2 * SAMPLES));
                if (!label->rect().contains(drawn.topLeft() + at) || !shot.rect().contains(origin + at)) {
                    continue;
                }
                const QRgb point
                    = image.pixel(at.x() * image.width() / drawn.width(), at.y() * image.height() / drawn.height());
                if (qAlpha(point) == 0) {
                    const QRgb under = shot.pixel(origin + at);
                    behind[0] += qRed(under);
                    behind[1] += qGreen(under);
                    behind[2] += qBlue(under);
                    ++behind_count;
                } else if (qAlpha(point) == 255) {
                    opaque.emplace_back(QPoint(i, j), point);
                }
            }
        }
        if (behind_count == 0 || opaque.empty()) {
            continue;
        }
        const int red = int(behind[0] / behind_count);
        const int green = int(behind[1] / behind_count);
        const int blue = int(behind[2] / behind_count);
        QRect shape;
        QRect showing;
        for (const auto& [at, point] : opaque) {
            shape |= QRect(at, QSize(1, 1));
            if (std::abs(qRed(point) - red) > STANDS_OUT || std::abs(qGreen(point) - green) > STANDS_OUT
                || std::abs(qBlue(point) - blue) > STANDS_OUT) {
                showing |= QRect(at, QSize(1, 1));
            }
        }
        const double share = double(showing.width()) * showing.height() / (double(shape.width()) * shape.height());
        if (share < SHOWS) {
            hidden << QStringLiteral("picture of %1 at %2,%3, %4x%5: %6% of its shape stands out from %7 behind it")
                          .arg(QString::fromLatin1(label->metaObject()->className()))
                          .arg(origin.x())
                          .arg(origin.y())
                          .arg(drawn.width())
                          .arg(drawn.height())
                          .arg(int(share * 100))
                          .arg(QColor(red, green, blue).name());
        }
    }
    return hidden;
}

// The program's directory as working directory, as start-up makes it: the widgets load their pictures by
// relative paths. The earlier one comes back afterwards.
class ProgramDirScope
{
public:
    ProgramDirScope()
        : m_saved(QDir::currentPath())
    {
        QDir::setCurrent(ROOT_DIR());
    }
    ~ProgramDirScope() { QDir::setCurrent(m_saved); }
    ProgramDirScope(const ProgramDirScope&) = delete;
    ProgramDirScope& operator=(const ProgramDirScope&) = delete;

private:
    QString m_saved;
};

// The three screens the kiosk runs on, with the SCREEN_RES each sets.
struct ScreenClass
{
    const char* screen_res;
    QSize size;
};

inline const std::vector<ScreenClass>& screen_classes()
{
    static const std::vector<ScreenClass> classes {
        { "1024", QSize(1024, 600) },
        { "1280", QSize(1280, 800) },
        { "1920", QSize(1920, 1080) },
    };
    return classes;
}

// Lays `widget` out at `size` and paints it. With KELTA_RENDER_DIR set, the picture is also written there as
// <name>.png, for a look at it.
inline QImage render(QWidget& widget, QSize size, const QString& name)
{
    widget.resize(size);
    widget.show();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image);
    const QString dir = qEnvironmentVariable("KELTA_RENDER_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    return image;
}

} // namespace kelta::test
