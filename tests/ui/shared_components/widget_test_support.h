#pragma once

#include "src/config/paths.h"
#include "ui/design_manager.h"
#include "ui/theme/theme_value.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRect>
#include <QRegularExpression>
#include <QScroller>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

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

// The visible texts of `root` that are wider than the label or button that shows them (a button's text with the
// button's own padding and icon), with the width each needs.
inline QStringList clipped_texts(const QWidget& root)
{
    QStringList clipped;
    const auto check = [&](const QWidget* widget, const QString& text, int needed) {
        if (widget->isVisibleTo(&root) && !text.isEmpty() && widget->width() < needed) {
            clipped << QStringLiteral("'%1' is %2 wide, needs %3").arg(text).arg(widget->width()).arg(needed);
        }
    };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        // Rich text and wrapped text take the lines they need.
        if (!label->wordWrap() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())) {
            check(label, label->text(), label->minimumSizeHint().width());
        }
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        check(button, button->text(), button->sizeHint().width());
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
