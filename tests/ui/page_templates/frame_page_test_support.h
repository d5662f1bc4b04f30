#pragma once

// Shared by the tests of the frame and lock pages: a page built as the page manager builds it, over a copy of the
// default theme, with the navigations and journey questions it makes recorded; the real database of the test
// run holds the kiosk's lockersystem; the kiosk clock stands where the test puts it.

#include "src/config/database.h"
#include "src/services/security/unlock_code_config.h"
#include "tests/support/clock_scope.h"
#include "tests/support/env_scope.h"
#include "tests/support/eventually.h"
#include "tests/support/test_database.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/app_state.h"
#include "ui/design_manager.h"
#include "ui/page.h"
#include "ui/page_registry.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelta::test
{

inline const DateTime NOW = DateTime::from_parts(2024, 3, 1, 8, 0, 0);
inline constexpr qint64 CYPHER_KEY = 424242;

// One navigate_to call, with the action the application state held at that moment.
struct Navigation
{
    QString page;
    std::optional<QString> action;
};

class FramePageTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        env.set("COMPANY", "default");
        env.set("SCREEN_RES", "1024");
        env.set("LANGUAGES", "fr,Français;en,English");
        env.set("MIN_CODE_LENGTH", "6");
        env.set("SCREEN_LOCK_TIMER", "60");
        env.unset("ADVERTISEMENT_URL");
        write_unlock_config();
        set_lockersystem(QStringLiteral("Borne du Parc"));
        themes
            = ThemeTable(ThemePackage { { QStringLiteral("default"), std::make_shared<ThemeValue>(default_theme()) } });
    }

    void TearDown() override
    {
        UnlockCodeConfig::reset();
        DatabaseTest::TearDown();
    }

    // The theme the next page is built with; a test may change it first.
    ThemeValue& page_theme() { return themes[QStringLiteral("default")]; }

    PageArgs args()
    {
        PageArgs a;
        a.theme = &themes;
        a.theme_name = QStringLiteral("default");
        a.assets_name = QStringLiteral("default");
        a.navigate_to = [this](const QString& page) { navigations.push_back({ page, state.action() }); };
        a.app_state = &state;
        a.get_next_pages_func = [this](const QString& page, const NavigationContext& context) {
            journey_questions.push_back({ page, context });
            return next_pages;
        };
        return a;
    }

    // Both steps of the page contract, as the registry runs them.
    template <typename T> std::unique_ptr<T> make()
    {
        std::unique_ptr<Page> page = page_class<T>().construct(args(), {});
        return std::unique_ptr<T>(static_cast<T*>(page.release()));
    }

    QStringList navigated_pages() const
    {
        QStringList pages;
        for (const Navigation& n : navigations) {
            pages << n.page;
        }
        return pages;
    }

    void set_lockersystem(const DbValue& systemname)
    {
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference, systemname, cypher_key) "
                                    "VALUES (1, 'LS-1', ?, ?)"),
            { systemname, CYPHER_KEY });
    }

    // A code attempt at `when`.
    void add_code_activity(const char* status_code, qint64 safety_level, const DateTime& when)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                    "safety_level, lockersystem) VALUES (?, 'X', ?, ?, ?, 1)"),
            { QStringLiteral("ref-%1").arg(++m_references), QString::fromLatin1(status_code), when, safety_level });
    }

    // A refused code at NOW - `age_seconds`: with SCREEN_LOCK_TIMER 60 the kiosk is locked until 60 s after it.
    void lock_kiosk(qint64 age_seconds = 0) { add_code_activity("A410", 0, NOW.add_seconds(-age_seconds)); }

    // Status code, safety level and code of each code activity, oldest first.
    std::vector<std::tuple<QString, qint64, QString>> code_activities()
    {
        std::vector<std::tuple<QString, qint64, QString>> rows;
        for (const Row& row : db().query(QStringLiteral(
                 "SELECT status_code, safety_level, code FROM tarnelbkg_code_activity ORDER BY tablekey"))) {
            rows.emplace_back(std::get<QString>(row.at(QStringLiteral("status_code"))),
                std::get<qint64>(row.at(QStringLiteral("safety_level"))),
                std::get<QString>(row.at(QStringLiteral("code"))));
        }
        return rows;
    }

    EnvScope env;
    ProgramDirScope program_dir;
    ClockScope clock { NOW };
    ThemeTable themes;
    AppState state { QStringLiteral("fr") };
    std::vector<Navigation> navigations;
    std::vector<std::pair<QString, NavigationContext>> journey_questions;
    QStringList next_pages;

private:
    // Shift amounts of these tests only.
    void write_unlock_config()
    {
        const QString path = m_dir.filePath(QStringLiteral("unlock.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"S1": 13, "S2": 7, "S3": 17})");
        file.close();
        // A secrets file that only its owner may read, as the kiosk requires.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        env.set("UNLOCK_CONFIG", QFile::encodeName(path));
        UnlockCodeConfig::reset();
    }

    QTemporaryDir m_dir;
    int m_references = 0;
};

} // namespace kelta::test
