#pragma once

#include <QIcon>
#include <QPixmap>

class QString;
class QWidget;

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
// and kept for the rest of the run. A missing file gives a null picture and keeps nothing.
QPixmap kept_picture(const QString& path);

// Keeps every picture that the style sheets of `widget` and of its children name with url().
void keep_style_sheet_pictures(const QWidget& widget);

// Qt's pixmap cache lets go of its least recently used picture on a timer, 30 s after an insertion, whatever else
// holds it; a style sheet applied again then decodes its file again. This puts every kept picture back where
// QPixmap::load looks for it, so that the next style sheet applied finds it. Cheap: one look-up per kept picture.
void restore_kept_pictures();

// How many pictures the keeper decoded from their files so far (a picture Qt's cache already held is not one).
int kept_picture_decodes();

// The key under which QPixmap::load files the picture at `path` in Qt's pixmap cache.
QString pixmap_cache_key(const QString& path);

} // namespace kelta
