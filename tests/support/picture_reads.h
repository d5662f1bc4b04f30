#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

namespace kelta::test
{

// The picture files opened under `top` and its folders, by any process, as the kernel tells them (inotify): the
// program that reads them runs untouched.
class PictureReads
{
public:
    explicit PictureReads(const QString& top)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        QStringList folders { top };
        QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            folders << it.next();
        }
        for (const QString& folder : folders) {
            const int watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
            if (watch >= 0) {
                m_folders[watch] = QDir(top).relativeFilePath(folder);
            }
        }
    }
    ~PictureReads() { ::close(m_fd); }
    PictureReads(const PictureReads&) = delete;
    PictureReads& operator=(const PictureReads&) = delete;

    bool watching() const { return !m_folders.empty(); }

    // The files opened since the last call, each with how many times.
    std::map<QString, int> take()
    {
        std::map<QString, int> opened;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_ISDIR) == 0) {
                    ++opened[QDir::cleanPath(m_folders[event->wd] + QLatin1Char('/') + QString::fromUtf8(event->name))];
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    int m_fd;
    std::map<int, QString> m_folders;
};

// A copy of the program's pictures of its own (ui/assets/img under `program_dir`) as working directory, where the
// widgets look for them: what is read there, this process read, whatever other tests run beside it. The earlier
// working directory comes back afterwards.
class OwnPicturesScope
{
public:
    explicit OwnPicturesScope(const QString& program_dir)
        : m_saved(QDir::currentPath())
    {
        const std::filesystem::path pictures = std::filesystem::path("ui") / "assets" / "img";
        std::filesystem::create_directories(m_dir.path().toStdString() / pictures.parent_path());
        std::filesystem::copy(program_dir.toStdString() / pictures, m_dir.path().toStdString() / pictures,
            std::filesystem::copy_options::recursive);
        QDir::setCurrent(m_dir.path());
        m_reads.emplace(m_dir.filePath(QStringLiteral("ui/assets/img")));
    }
    ~OwnPicturesScope() { QDir::setCurrent(m_saved); }
    OwnPicturesScope(const OwnPicturesScope&) = delete;
    OwnPicturesScope& operator=(const OwnPicturesScope&) = delete;

    PictureReads& reads() { return *m_reads; }

private:
    QString m_saved;
    QTemporaryDir m_dir;
    std::optional<PictureReads> m_reads;
};

} // namespace kelta::test
