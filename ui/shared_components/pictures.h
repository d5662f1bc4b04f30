#pragma once

#include <QIcon>

class QString;

namespace kelta
{

// The kiosk's pictures are read once per process: a QPixmap loaded from a file and a style sheet's url() go through
// Qt's pixmap cache, which this sizes for the largest set of pictures a kiosk shows (its backgrounds are up to
// 1920 by 1080). Called once at start-up, before the first page is built.
void size_picture_cache();

// An icon from the picture at `path`, taken from the pixmap cache: QIcon(path) would decode the file again for
// every widget that shows it. A missing file gives a null icon, as QIcon(path) draws nothing.
QIcon cached_icon(const QString& path);

} // namespace kelta
