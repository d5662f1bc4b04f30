#include "ui/shared_components/pictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmapCache>
#include <QString>

#include <map>

namespace kelta
{

namespace
{

// Two full-screen backgrounds of 1920 by 1080 at 4 bytes a pixel (16 MiB), a header strip, a home background and
// the icons, with room to spare; Qt's default of 10 MiB does not hold one edition's backgrounds, so two pages with
// one background each decoded it, and each kept its own decode.
constexpr int PICTURE_CACHE_KIB = 32 * 1024;

// By absolute path. Only the GUI thread loads pictures (QPixmap::load uses the cache there alone). They go with
// the application object, as pictures may not outlive it.
std::map<QString, QPixmap>& kept()
{
    static std::map<QString, QPixmap> pictures = [] {
        qAddPostRoutine([] { kept().clear(); });
        return std::map<QString, QPixmap>();
    }();
    return pictures;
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

QPixmap kept_picture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        return QPixmap();
    }
    const QString absolute = info.absoluteFilePath();
    const auto found = kept().find(absolute);
    if (found != kept().end()) {
        return found->second;
    }
    // Loading looks in Qt's cache first: a picture a style sheet decoded is shared, not decoded again.
    const QPixmap picture(absolute);
    if (!picture.isNull()) {
        kept().emplace(absolute, picture);
    }
    return picture;
}

} // namespace kelta
