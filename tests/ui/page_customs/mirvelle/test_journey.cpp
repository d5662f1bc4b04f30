// The mirvelle journey in the window of the page manager, over the real database and the recording locker service.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/page_customs/mirvelle/home.h"
#include "ui/page_templates/screen_lock.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

// The page manager shows the lock page that the start page asks for while it is being shown.
class MirvelleHomeWindowTest : public KioskPagesTest
{
};

TEST_F(MirvelleHomeWindowTest, CodeActivityThatLocksTheKioskEndsTheShowingOnTheLockPage)
{
    env.set("COMPANY", "mirvelle");
    env.set("LANGUAGES", "fr,Français;en,English");
    JourneysDir::get().make_empty();
    JourneysDir::get().write(QStringLiteral("mirvelle_journey.json"),
        R"({"mirvelle_journey": {"pages": ["Home", "Screen_lock"], "transitions": {}}})");
    registry = {};
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Home>());
    _register(registry, QStringLiteral("mirvelle"), page_class<Screen_lock>());
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                      "safety_level, lockersystem) VALUES ('ref-1', 'X', 'A404', ?, 0, 1)"),
        { kiosk_now() });
    app_state().booking_activities_extras().push_back(JsonValue(QStringLiteral("left by the last user")));
    manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
    EXPECT_EQ(manager->page_names(), (QStringList { QStringLiteral("Home"), QStringLiteral("Screen_lock") }));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    const auto* home = qobject_cast<mirvelle::Home*>(manager->pages().at(QStringLiteral("Home")).data());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->start_button->text(), QStringLiteral("Start"));
}

} // namespace
} // namespace kelta::test
