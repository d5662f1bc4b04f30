// The first pages of the mirvelle journey: the start page, the user type and the action choices.

#include "tests/ui/page_customs/mirvelle/mirvelle_page_support.h"
#include "ui/page_customs/mirvelle/action.h"
#include "ui/page_customs/mirvelle/home.h"
#include "ui/page_customs/mirvelle/select_user_type.h"
#include "ui/shared_components/btn_language.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

using MirvelleEntryTest = MirvellePageTest;

// An environment variable's value in a table row; null leaves it unset.
void set_or_unset(EnvScope& env, const char* name, const char* value)
{
    // Null and an empty string are different inputs here: null removes the variable, while ""
    // would set it to an empty value. The explicit unset also keeps a value set by an earlier row
    // from reaching this one.
    if (value) {
        env.set(name, value);
    } else {
        env.unset(name);
    }
}

// The start button's target follows from two exact text comparisons. Any ACTION but "0" leads to
// the user type page, so "00" and " 0" do not count as zero. With ACTION "0", IS_ALGO_0 decides:
// exactly "0" gives the typed code page, and unset, "1" or "0 " gives the two-part code page.
TEST_F(MirvelleEntryTest, StartLeadsByActionAndAlgoSettings)
{
    struct Case
    {
        const char* name;
        const char* action;
        const char* algo_0;
        const char* expected;
    };
    const std::vector<Case> cases {
        { "both unset", nullptr, nullptr, "Select_user_type" },
        { "action 1", "1", "0", "Select_user_type" },
        { "action two zeros", "00", "0", "Select_user_type" },
        { "action with a blank", " 0", "0", "Select_user_type" },
        { "typed code", "0", "0", "Code_basic_validation" },
        { "two-part code, algo unset", "0", nullptr, "Algo_identification" },
        { "two-part code, algo 1", "0", "1", "Algo_identification" },
        { "two-part code, algo with a blank", "0", "0 ", "Algo_identification" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_or_unset(env, "ACTION", c.action);
        set_or_unset(env, "IS_ALGO_0", c.algo_0);
        // Built anew for each row, after the two variables are set, because the page keeps the
        // settings it finds while being built.
        const auto page = make_page<mirvelle::Home>();
        // Drops whatever was recorded before the click, so the comparison with a one-entry list
        // below also proves that a click navigates exactly once.
        navigations.clear();
        // A marker value that must still be there after the click; without it, an unwanted write
        // of an empty action would go unnoticed.
        state.set_action(QStringLiteral("checkout"));
        QTest::mouseClick(page->start_button, Qt::LeftButton);
        EXPECT_EQ(navigated_pages(), QStringList { QString::fromLatin1(c.expected) });
        // The start writes nothing to the state.
        EXPECT_EQ(state.action(), QStringLiteral("checkout"));
    }
}

// The change of ACTION to "1" comes after the page is built, so the start still follows the
// earlier "0" and shows the typed code page. Had the click read the environment, the target would
// be Select_user_type.
TEST_F(MirvelleEntryTest, SettingsAreReadWhenThePageIsBuilt)
{
    env.set("ACTION", "0");
    env.set("IS_ALGO_0", "0");
    const auto page = make_page<mirvelle::Home>();
    env.set("ACTION", "1");
    page->on_start();
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Code_basic_validation") });
}

TEST_F(MirvelleEntryTest, LanguageButtonStylesAreTheWrittenTexts)
{
    const ThemeValue& theme = mirvelle_theme()[QStringLiteral("homepage")][QStringLiteral("language_button")];
    // Each declaration of the style text starts on its own line after 16 blanks. The comparison is
    // on the whole text, so a change in blanks or line ends fails this test even where Qt would
    // draw the same button.
    const QString lines = QStringLiteral("\n") + QString(16, QLatin1Char(' '));
    const QString start = QStringLiteral(" QPushButton {") + lines + QStringLiteral("text-align: left;") + lines
        + QStringLiteral("padding: 8px 12px;") + lines;
    const QString end = lines + QStringLiteral("border-radius: none;") + lines + QStringLiteral("background: #FFFFFF;")
        + lines + QStringLiteral("color: #000000;") + lines + QStringLiteral("}");
    // Active and inactive styles share the same start and end; only the border declaration between
    // them differs. The active one has a width, a line style and a colour, the inactive one a
    // colour alone.
    EXPECT_EQ(
        mirvelle::LANGUAGE_BUTTON_ACTIVE_STYLE(theme), start + QStringLiteral("border: 2px solid #71C146;") + end);
    EXPECT_EQ(mirvelle::LANGUAGE_BUTTON_INACTIVE_STYLE(theme), start + QStringLiteral("border: #FFFFFF;") + end);
}

TEST_F(MirvelleEntryTest, LanguageButtonChangesEveryTextAndTheActiveStyle)
{
    // Splitting at the semicolons gives five pieces, three of them empty: before the first,
    // between the doubled ones and after the last. The empty ones are skipped, so two buttons
    // remain, in the order of the setting.
    env.set("LANGUAGES", ";fr,Français;;en,English;");
    const auto page = make_page<mirvelle::Home>();
    page->refresh_ui();
    // A fatal check, because the next lines take entries 0 and 1 of the list.
    ASSERT_EQ(page->list_btn_language.size(), 2);
    BtnLanguage* const french = page->list_btn_language[0];
    BtnLanguage* const english = page->list_btn_language[1];
    const ThemeValue& theme = mirvelle_theme()[QStringLiteral("homepage")][QStringLiteral("language_button")];
    EXPECT_EQ(french->styleSheet(), mirvelle::LANGUAGE_BUTTON_ACTIVE_STYLE(theme));
    EXPECT_EQ(english->styleSheet(), mirvelle::LANGUAGE_BUTTON_INACTIVE_STYLE(theme));
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Commencer"));
    EXPECT_EQ(page->btn_help->text(), QStringLiteral("AIDE"));

    // Put in after the first refresh, so that only a second refresh, started by the click on the
    // language button, can clear it.
    state.booking_activities_extras().push_back(JsonValue(QStringLiteral("left by the last user")));
    QTest::mouseClick(english, Qt::LeftButton);
    EXPECT_EQ(state.language(), QStringLiteral("en"));
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Start"));
    EXPECT_EQ(page->btn_help->text(), QStringLiteral("HELP"));
    EXPECT_EQ(french->styleSheet(), mirvelle::LANGUAGE_BUTTON_INACTIVE_STYLE(theme));
    EXPECT_EQ(english->styleSheet(), mirvelle::LANGUAGE_BUTTON_ACTIVE_STYLE(theme));
    // The whole refresh ran again: the entries are cleared.
    EXPECT_TRUE(state.booking_activities_extras().empty());

    // A code of another letter case is not the current language.
    state.set_language(QStringLiteral("FR"));
    // The comparison with the button's code is case-sensitive: "FR" does not match "fr", so the
    // French button gets the inactive style.
    page->refresh_ui();
    EXPECT_EQ(french->styleSheet(), mirvelle::LANGUAGE_BUTTON_INACTIVE_STYLE(theme));
}

// An entry that is not empty must have exactly two parts, a code and a name. "fr" has one part and
// "fr,Français,extra" has three. In "fr,Français;en" the first entry is good, but the second one
// alone is enough to make the constructor throw.
TEST_F(MirvelleEntryTest, LanguageEntriesOfOtherShapesLeaveThePageOut)
{
    for (const char* languages : { "fr", "fr,Français,extra", "fr,Français;en" }) {
        SCOPED_TRACE(languages);
        env.set("LANGUAGES", languages);
        EXPECT_THROW(make_page<mirvelle::Home>(), ValueError);
    }
    // A missing setting is not an error, unlike a malformed one: the page is built and has no
    // language buttons.
    env.unset("LANGUAGES");
    EXPECT_TRUE(make_page<mirvelle::Home>()->list_btn_language.isEmpty());
}

TEST_F(MirvelleEntryTest, LogoAndStripFollowTheTheme)
{
    struct Case
    {
        const char* name;
        bool logo;
        bool strip;
    };
    // The four rows cover each combination of the two theme switches, which shows that the logo
    // and the strip do not depend on each other.
    for (const Case& c : std::vector<Case> { { "both", true, true }, { "neither", false, false },
             { "logo only", true, false }, { "strip only", false, true } }) {
        SCOPED_TRACE(c.name);
        // A reference into the theme the page reads, so the switches have to be set before the
        // page is built. Each row sets both of them, which keeps the previous row's values from
        // carrying over.
        ThemeValue& homepage = mirvelle_theme()[QStringLiteral("homepage")];
        homepage[QStringLiteral("logo")].set(QStringLiteral("active"), c.logo);
        homepage[QStringLiteral("start_button")][QStringLiteral("top-border")].set(QStringLiteral("active"), c.strip);
        const auto page = make_page<mirvelle::Home>();
        // A part that is switched off is not created at all: its pointer stays null, so code using
        // it has to check first.
        EXPECT_EQ(page->logo_label != nullptr, c.logo);
        EXPECT_EQ(page->top_border_frame != nullptr, c.strip);
        // The button's size, style and font and the container's background are the same in each of
        // the four rows; neither switch may change them.
        EXPECT_EQ(page->start_button->height(), 100);
        EXPECT_EQ(page->start_button->styleSheet(), QStringLiteral("background: #71C146;color: #FFFFFF;border: none;"));
        EXPECT_EQ(page->start_button->font().pointSize(), 24);
        EXPECT_EQ(page->start_button->font().weight(), QFont::DemiBold);
        EXPECT_EQ(page->global_container->styleSheet(), QStringLiteral(" QFrame { background: #FFFFFF;}"));
    }
}

// The request for the lock page does not cut the refresh short. The extras and the identification
// code of the last user are still cleared, and the texts are still set in the current language, so
// nothing of the last user is left when the start page comes back.
TEST_F(MirvelleEntryTest, LockedKioskAsksForTheLockPageAndStillRefreshes)
{
    lock_kiosk();
    state.set_language(QStringLiteral("en"));
    state.booking_activities_extras().push_back(JsonValue(QStringLiteral("left by the last user")));
    state.set_code_algo_identification(QStringLiteral("1234"));
    const auto page = make_page<mirvelle::Home>();
    page->refresh_ui();
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Screen_lock") });
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Start"));
    EXPECT_EQ(page->btn_help->text(), QStringLiteral("HELP"));
}

TEST_F(MirvelleEntryTest, UserTypeChoiceStoresTheTypeAndShowsAction)
{
    const auto page = make_page<mirvelle::Select_user_type>();
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Qui êtes-vous ?"));
    EXPECT_EQ(page->customer_button->text(), QStringLiteral("Client"));
    EXPECT_EQ(page->employee_button->text(), QStringLiteral("Collaborateur"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));
    const QString style = QStringLiteral("background:#71C146;border: none;border-radius: none;color:#FFFFFF;"
                                         "padding:64px;");
    for (QToolButton* button : { page->customer_button, page->employee_button }) {
        EXPECT_EQ(button->styleSheet(), style);
        EXPECT_EQ(button->size(), QSize(420, 369));
        EXPECT_EQ(button->iconSize(), QSize(170, 170));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(button->icon().isNull());
    }

    // Both buttons can be clicked in turn on the same page, since this fixture only records the
    // navigation. The second click shows that a later choice replaces the stored type.
    QTest::mouseClick(page->employee_button, Qt::LeftButton);
    EXPECT_EQ(state.user_type(), QStringLiteral("employee"));
    QTest::mouseClick(page->customer_button, Qt::LeftButton);
    EXPECT_EQ(state.user_type(), QStringLiteral("customer"));
    // The extra parentheses keep the preprocessor from taking the comma between the braces as a
    // separator of macro arguments.
    EXPECT_EQ(navigated_pages(), (QStringList { QStringLiteral("Action"), QStringLiteral("Action") }));

    // A later showing in another language; the stored type stays.
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Who are you?"));
    EXPECT_EQ(page->employee_button->text(), QStringLiteral("Staff member"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(state.user_type(), QStringLiteral("customer"));
}

// A customer's drop-off leads to Miles whatever IS_ALGO_0 holds. In the other cases exactly "1"
// leads to Algo_identification, and unset, "0", "true" or " 1" to Qr_code. The user type is
// compared with its case, so "Customer" is not a customer, and its drop-off takes the Qr_code way
// like an employee's.
TEST_F(MirvelleEntryTest, ActionLeadsByUserTypeActionAndAlgoSetting)
{
    struct Case
    {
        const char* name;
        const char* user_type;
        const char* action;
        const char* algo_0;
        const char* expected;
    };
    const std::vector<Case> cases {
        { "customer drop-off, algo unset", "customer", "dropoff", nullptr, "Miles" },
        { "customer drop-off, algo 1", "customer", "dropoff", "1", "Miles" },
        { "customer collection, algo unset", "customer", "checkout", nullptr, "Qr_code" },
        { "customer collection, algo 0", "customer", "checkout", "0", "Qr_code" },
        { "customer collection, algo true", "customer", "checkout", "true", "Qr_code" },
        { "customer collection, algo with a blank", "customer", "checkout", " 1", "Qr_code" },
        { "customer collection, algo 1", "customer", "checkout", "1", "Algo_identification" },
        { "employee drop-off, algo unset", "employee", "dropoff", nullptr, "Qr_code" },
        { "employee drop-off, algo 1", "employee", "dropoff", "1", "Algo_identification" },
        { "employee collection, algo 1", "employee", "checkout", "1", "Algo_identification" },
        { "no user type, drop-off", "", "dropoff", nullptr, "Qr_code" },
        { "no user type, collection, algo 1", "", "checkout", "1", "Algo_identification" },
        { "customer in capitals", "Customer", "dropoff", nullptr, "Qr_code" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_or_unset(env, "IS_ALGO_0", c.algo_0);
        const auto page = make_page<mirvelle::Action>();
        navigations.clear();
        state.set_user_type(QString::fromLatin1(c.user_type));
        // Emptied for each row, so the action seen in the recorded navigation can only come from
        // this click.
        state.set_action(std::nullopt);
        QToolButton* button
            = QString::fromLatin1(c.action) == QStringLiteral("dropoff") ? page->dropoff_button : page->collect_button;
        QTest::mouseClick(button, Qt::LeftButton);
        // A fatal check, because the next lines read the first entry. It also proves that one
        // click asks for one page.
        ASSERT_EQ(navigations.size(), 1U);
        EXPECT_EQ(navigations[0].page, QString::fromLatin1(c.expected));
        // Stored before the next page is shown.
        EXPECT_EQ(navigations[0].action, QString::fromLatin1(c.action));
        EXPECT_EQ(state.user_type(), QString::fromLatin1(c.user_type));
    }
}

// The same page object is refreshed in both languages: the texts are set at each refresh and not
// only when the page is built.
TEST_F(MirvelleEntryTest, ActionPageTextsFollowTheLanguage)
{
    const auto page = make_page<mirvelle::Action>();
    page->refresh_ui();
    EXPECT_EQ(page->dropoff_button->text(), QStringLiteral("Déposer"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("What would you like to do?"));
    EXPECT_EQ(page->dropoff_button->text(), QStringLiteral("Drop off"));
    EXPECT_EQ(page->collect_button->text(), QStringLiteral("Collect"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->action_container->styleSheet(), QStringLiteral("background:#E4E4E4"));
    EXPECT_EQ(page->dropoff_button->size(), QSize(420, 369));
}

} // namespace
} // namespace kelta::test
