#include "ui/shared_components/pictures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <map>

namespace kelta
{

namespace
{

// Two full-screen backgrounds of 1920 by 1080 at 4 bytes a pixel (16 MiB), a header strip, a home background and
// the icons, with room to spare; Qt's default of 10 MiB does not hold one edition's backgrounds, so each showing of
// a page decoded its background again.
constexpr int PICTURE_CACHE_KIB = 32 * 1024;

struct Kept
{
    QString cache_key;
    QPixmap picture;
};

// By absolute path. Only the GUI thread loads pictures (QPixmap::load uses the cache there alone). They go with
// the application object, as pictures may not outlive it.
std::map<QString, Kept>& kept()
{
    static std::map<QString, Kept> pictures = [] {
        qAddPostRoutine([] { kept().clear(); });
        return std::map<QString, Kept>();
    }();
    return pictures;
}

int decodes = 0;

// The bytes of `value` in memory order, each as its low then its high hexadecimal digit: the form Qt's cache keys
// give numbers in.
template <typename T> QString key_digits(T value)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    QString digits;
    const auto* byte = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        digits += QLatin1Char(DIGITS[byte[i] & 0xF]);
        digits += QLatin1Char(DIGITS[byte[i] >> 4]);
    }
    return digits;
}

// A declaration whose value names a file: its property, then the file.
const QRegularExpression& url_pattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(([a-z-]+)\s*:[^;{}]*?url\(\s*['"]?([^'")]+?)['"]?\s*\))"));
    return pattern;
}

// The properties Qt draws from a QPixmap loaded through its pixmap cache. "image" is drawn from an icon that Qt
// reads from the file at each application of the style, whatever the cache holds: keeping it would save nothing.
bool drawn_from_cache(QStringView property)
{
    return property == u"background" || property == u"background-image" || property == u"border-image";
}

} // namespace

void size_picture_cache()
{
    QPixmapCache::setCacheLimit(PICTURE_CACHE_KIB);
}

QIcon cached_icon(const QString& path)
{
    return QIcon(kept_picture(path));
}

QString pixmap_cache_key(const QString& path)
{
    // As QPixmap::load builds it: the file, its modification second, its size and the picture's kind (a pixmap).
    const QFileInfo info(path);
    constexpr unsigned int PIXMAP_TYPE = 0;
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath()
        + key_digits(static_cast<unsigned int>(info.lastModified().toSecsSinceEpoch()))
        + key_digits(static_cast<quint64>(info.size())) + key_digits(PIXMAP_TYPE);
}

QPixmap kept_picture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        return QPixmap();
    }
    const QString absolute = info.absoluteFilePath();
    const auto found = kept().find(absolute);
    if (found != kept().end()) {
        return found->second.picture;
    }
    const QString key = pixmap_cache_key(absolute);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(absolute);
        if (picture.isNull()) {
            return picture;
        }
        ++decodes;
    }
    kept().emplace(absolute, Kept { key, picture });
    return picture;
}

void keep_style_sheet_pictures(const QWidget& widget)
{
    const auto keep_named = [](const QString& style_sheet) {
        if (!style_sheet.contains(QLatin1String("url("))) {
            return;
        }
        for (const QRegularExpressionMatch& match : url_pattern().globalMatch(style_sheet)) {
            if (drawn_from_cache(match.capturedView(1))) {
                kept_picture(match.captured(2));
            }
        }
    };
    keep_named(widget.styleSheet());
    for (const QWidget* child : widget.findChildren<QWidget*>()) {
        keep_named(child->styleSheet());
    }
}

void restore_kept_pictures()
{
    // A decode of its own that Qt made meanwhile gives way too: the widgets styled from now on share the kept one,
    // and the other goes with the last style that holds it.
    for (const auto& [path, picture] : kept()) {
        QPixmap cached;
        if (!QPixmapCache::find(picture.cache_key, &cached) || cached.cacheKey() != picture.picture.cacheKey()) {
            QPixmapCache::insert(picture.cache_key, picture.picture);
        }
    }
}

int kept_picture_decodes()
{
    return decodes;
}

} // namespace kelta
