#pragma once

#include "src/config/paths.h"
#include "ui/design_manager.h"
#include "ui/theme/theme_value.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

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
