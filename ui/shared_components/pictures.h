#pragma once

#include <QIcon>
#include <QPixmap>

class QString;

namespace kelta
{

// The kiosk's pictures are decoded once per process and kept. A QPixmap loaded from a file and a style sheet's
// url() go through Qt's pixmap cache, which this sizes for the largest set of pictures a kiosk shows (its
// backgrounds are up to 1920 by 1080). Called once at start-up, before the first page is built.
void size_picture_cache();

// An icon from the kept picture at `path`: QIcon(path) would decode the file again for every widget that shows it.
// A missing file gives a null icon, as QIcon(path) draws nothing.
QIcon cached_icon(const QString& path);

// The picture at `path`, decoded at its first use (or taken from Qt's pixmap cache where a style sheet decoded it)
// and kept for the rest of the run, whatever Qt's cache lets go of: its timer drops the least recently used
// picture 30 s after an insertion, whatever else holds it. A missing file gives a null picture and keeps nothing.
QPixmap kept_picture(const QString& path);

} // namespace kelta
