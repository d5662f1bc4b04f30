#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace kelta
{

// The one holder of the scanners and badge readers, lent to the page shown. This is the part that
// page switching relies on: which pages signed up and which one is served now. The readers
// themselves plug in behind activate_page and deactivate_current_page.
class CodeManager : public QObject
{
    Q_OBJECT

public:
    CodeManager();

    // A page that wants scanned codes and badge reads signs up under its page name when it is built.
    void register_page(const QString& page_name);

    // Releases the page served now; nothing when no page is served.
    void deactivate_current_page();
    // Serves the named page when it signed up; an unknown page gets a debug line and nothing else.
    void activate_page(const QString& page_name);

    // The page served now; empty when none.
    const QString& current_page() const { return m_current_page; }

private:
    QSet<QString> m_registered;
    QString m_current_page;
};

} // namespace kelta
