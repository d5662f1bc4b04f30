#pragma once

#include "src/utils/ordered_map.h"
#include "ui/activity_event_filter.h"
#include "ui/navigation_condition.h"
#include "ui/page.h"
#include "ui/page_registry.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace kelta
{

class AppState;
class CodeManager;
class Navigation_manager;

// The start-up settings of the page manager, read once before its window is built.
struct PageManagerSettings
{
    bool advertisement_available = false;
    QString journey;
    QString theme_name;
    QString assets_name;
    std::optional<QString> env;

    // Loads the default .env and reads the profile of COMPANY (KeyError for an unknown key) and ENV.
    static PageManagerSettings read(const PageClass* advertisement);
};

// The kiosk's main window. Construction builds every page of the journey once and shows "Home";
// afterwards every change of screen goes through navigate_to. GUI thread only.
class PageManager : public QMainWindow
{
    Q_OBJECT

public:
    // Throws what the journey navigator throws for a journey that was not loaded; no window then.
    explicit PageManager(AppState& app_state, const PageRegistry& registry = PAGES_BY_JOURNEY(),
        const PageClass* advertisement = advertisement_page_class());
    ~PageManager() override;

    // Builds the pages and shows "Home"; run once, by the constructor.
    void init_pages();

    QStringList get_page_injectable_services(const PageClass& cls) const;
    // The instance of the service table under that name, or null.
    QObject* get_service_instance(const QString& service_name) const;

    // Shows the page that the journey navigator resolves for `page_name`; lets no error out. A switch that the new
    // page's refresh asks for ends this one: the last page asked for is shown, holds the readers and is reported.
    void navigate_to(const QString& page_name);
    // The navigator's next pages of `current_page` for `context`, in its order, less the pages that were not built;
    // catches nothing.
    QStringList get_next_possible_pages(
        const QString& current_page, const NavigationContext& context = std::nullopt) const;
    // The application object's page; "" without one.
    QString get_current_page() const;

    // Page name to page, in the order they were added.
    const OrderedMap<QString, QPointer<Page>>& pages() const { return m_pages; }
    QStringList page_names() const;
    Page* current_page() const { return m_current_page; }
    const PageManagerSettings& settings() const { return m_settings; }
    CodeManager& code_manager() const { return *m_code_manager; }
    ActivityEventFilter* activity_filter() const { return m_activity_filter; }
    const Navigation_manager& navigation_manager() const { return *m_navigation_manager; }

private:
    bool full_screen() const { return m_settings.env != QStringLiteral("dev"); }
    void choose_home_background();
    PageArgs base_args();
    void build_page(const PageClass& cls, const PageArgs& args);
    void build_advertisement();
    void leave_current_page();
    void show_target(const QString& target);

    PageManagerSettings m_settings;
    const PageRegistry& m_registry;
    const PageClass* m_advertisement;
    QWidget* m_container = nullptr;
    // Every page built stays in it for the run; a switch shows one and hides the others.
    QStackedLayout* m_stack = nullptr;
    AppState& m_app_state;
    OrderedMap<QString, QPointer<Page>> m_pages;
    // Every page built, also one replaced under its name; the window deletes them when it goes.
    std::vector<QPointer<Page>> m_built;
    // The Python-style "current page is set", kept apart from the guarded pointer that may go null.
    bool m_has_current_page = false;
    QPointer<Page> m_current_page;
    // Counts the switches that reached their new page, so that one overtaken by a switch from inside it can tell.
    quint64 m_switches = 0;
    std::unique_ptr<Navigation_manager> m_navigation_manager;
    std::unique_ptr<CodeManager> m_code_manager;
    QPointer<ActivityEventFilter> m_activity_filter;
};

} // namespace kelta
