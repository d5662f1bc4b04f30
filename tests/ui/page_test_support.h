#pragma once

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/ui/journey_test_support.h"
#include "ui/app_state.h"
#include "ui/design_manager.h"
#include "ui/page.h"
#include "ui/page_manager.h"
#include "ui/page_registry.h"

#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelta::test
{

// What a test page does besides recording its calls.
struct PageBehaviour
{
    bool fail_build = false;
    bool fail_refresh = false;
    // A page name to navigate to from inside refresh_ui.
    QString navigate_in_refresh;
    // Run inside refresh_ui, after the call is recorded.
    std::function<void(Page&)> in_refresh;
    // The page's smallest size, as fixed sizes of its widgets add up; none when empty.
    QSize minimum;
};

// Every call that the test pages receive, in order: "<name>.<call>".
inline QStringList& page_calls()
{
    static QStringList calls;
    return calls;
}

// A page that records its life: construction, build, refreshes and create_page. It holds an input
// field, so that activity on a page can be produced.
class RecordingPage : public Page
{
public:
    RecordingPage(PageArgs args, PageServices services, QString name, PageBehaviour behaviour)
        : Page(std::move(args), std::move(services))
        , m_name(std::move(name))
        , m_behaviour(std::move(behaviour))
    {
        page_calls() << m_name + QStringLiteral(".constructor");
    }

    void build() override
    {
        page_calls() << m_name + QStringLiteral(".build");
        if (m_behaviour.fail_build) {
            // What a widget does when the theme lacks a key it reads.
            page_theme()[QStringLiteral("no_such_section")];
        }
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit();
        layout->addWidget(field);
        if (!m_behaviour.minimum.isEmpty()) {
            auto* block = new QWidget();
            block->setMinimumSize(m_behaviour.minimum);
            layout->addWidget(block);
        }
    }

    void refresh_ui() override
    {
        page_calls() << m_name + QStringLiteral(".refresh_ui");
        if (m_behaviour.in_refresh) {
            m_behaviour.in_refresh(*this);
        }
        if (m_behaviour.fail_refresh) {
            throw ValueError(QStringLiteral("rafraîchissement impossible"));
        }
        if (!m_behaviour.navigate_in_refresh.isEmpty()) {
            navigate_to(m_behaviour.navigate_in_refresh);
        }
    }

    void create_page() override { page_calls() << m_name + QStringLiteral(".create_page"); }

    QLineEdit* field = nullptr;

private:
    QString m_name;
    PageBehaviour m_behaviour;
};

inline PageClass recording_class(const QString& name, PageBehaviour behaviour = {}, QStringList services = {})
{
    return PageClass { name, std::move(services), [name, behaviour](const PageArgs& args, const PageServices& given) {
                          return std::make_unique<RecordingPage>(args, given, name, behaviour);
                      } };
}

// The theme table of the source tree, built once for the test program.
inline void ensure_theme_table()
{
    static const bool loaded = [] {
        load_theme_table(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes"));
        return true;
    }();
    (void)loaded;
}

// The journey "default" with these pages; Home leads to Action.
inline void write_default_journey(const QStringList& pages)
{
    QStringList quoted;
    for (const QString& page : pages) {
        quoted << QLatin1Char('"') + page + QLatin1Char('"');
    }
    const QString json = QStringLiteral(R"({"default_journey": {"pages": [%1], "transitions": {)"
                                        R"("Home": {"next_pages": {"Action": {"condition": {"always": true}}}}}}})")
                             .arg(quoted.join(QStringLiteral(", ")));
    JourneysDir::get().make_empty();
    JourneysDir::get().write(QStringLiteral("default_journey.json"), json.toUtf8());
}

// A page manager of COMPANY "default" over a registry of test pages, with its log records.
class PageManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JourneysDir::get();
        ensure_theme_table();
        m_env.set("COMPANY", "default");
        m_env.set("ENV", "dev");
        m_env.unset("ADVERTISEMENT_URL");
        page_calls().clear();
        capture.emplace();
    }

    void TearDown() override
    {
        manager.reset();
        capture.reset();
    }

    // Builds the window over `registry` for a journey of `pages`; the records of the build are read.
    PageManager& build(const QStringList& pages, PageRegistry table, const PageClass* advertisement = nullptr)
    {
        write_default_journey(pages);
        registry = std::move(table);
        manager = std::make_unique<PageManager>(state, registry, advertisement);
        build_records = capture->take();
        return *manager;
    }

    static PageRegistry registry_of(const QStringList& names)
    {
        PageRegistry table;
        for (const QString& name : names) {
            _register(table, QStringLiteral("default"), recording_class(name));
        }
        return table;
    }

    EnvScope m_env;
    std::optional<RecordCapture> capture;
    AppState state;
    PageRegistry registry;
    std::unique_ptr<PageManager> manager;
    QStringList build_records;
};

} // namespace kelta::test
