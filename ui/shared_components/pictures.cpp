#include "ui/shared_components/pictures.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QString>

namespace kelta
{

namespace
{

// Two full-screen backgrounds of 1920 by 1080 at 4 bytes a pixel (16 MiB), a header strip, a home background and
// the icons, with room to spare; Qt's default of 10 MiB does not hold one edition's backgrounds, so each showing of
// a page decoded its background again.
constexpr int PICTURE_CACHE_KIB = 32 * 1024;

} // namespace

void size_picture_cache()
{
    QPixmapCache::setCacheLimit(PICTURE_CACHE_KIB);
}

QIcon cached_icon(const QString& path)
{
    return QIcon(QPixmap(path));
}

} // namespace kelta
