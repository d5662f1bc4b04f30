#pragma once

#include "ui/idle_manager.h"

#include <QApplication>
#include <QPointer>
#include <QString>

#include <memory>

namespace kelta
{

// The program's one Qt application. It carries the inactivity handling: it reads IDLE_TIME,
// starts the inactivity timer at once, and passes on every activity and page change.
class CustomApplication : public QApplication
{
    Q_OBJECT

public:
    // Reads IDLE_TIME (seconds) after the default .env search; throws EnvironmentError when it is
    // unset and ValueError when it is no whole number.
    CustomApplication(int& argc, char** argv);
    ~CustomApplication() override;

    // The running application object, or null when the Qt application is of another kind.
    static CustomApplication* instance();

    IdleManager& idle_manager() { return *m_idle_manager; }
    PageManager* page_manager() const { return m_page_manager; }
    // The page last reported by on_page_changed; empty before the first report.
    const QString& page() const { return m_page; }

    void set_page_manager(PageManager* page_manager);
    void activity_detected();
    void on_page_changed(const QString& page_name);
    // Stops the badge reading of the page manager's RFID service, when it carries one.
    void stop_rfid();

private:
    std::unique_ptr<IdleManager> m_idle_manager;
    QPointer<PageManager> m_page_manager;
    QString m_page;
};

} // namespace kelta
