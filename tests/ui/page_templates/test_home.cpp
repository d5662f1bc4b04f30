#include "ui/page_templates/home.h"

#include "src/errors/base_errors.h"
#include "tests/src/services/opening_responses/response_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "ui/shared_components/btn_language.h"
#include "ui/shared_components/help_button.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

using HomeTest = FramePageTest;

ThemeValue& homepage_of(ThemeValue& theme)
{
    return theme[QStringLiteral("homepage")];
}

TEST_F(HomeTest, StyleTextsOfTheTheme)
{
    const ThemeValue& homepage = homepage_of(page_theme());
    EXPECT_EQ(GLOBAL_CONTAINER_STYLE(homepage),
        QStringLiteral("QFrame { background: url('ui/assets/img/default/bg.png') no-repeat center;}"));
    EXPECT_EQ(TOP_BORDER_STYLE(homepage[QStringLiteral("start_button")][QStringLiteral("top-border")]),
        QStringLiteral("background: qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #5B2C80, stop:1 "
                       "#005F87)"));
    EXPECT_EQ(START_BUTTON_STYLE(homepage[QStringLiteral("start_button")]),
        QStringLiteral("\n            background: #FFFFFF;\n            color: #09002E;\n            border: none;\n"
                       "        "));
    EXPECT_EQ(HELP_BUTTON_STYLE(homepage[QStringLiteral("help_button")]),
        QStringLiteral("\n            padding:8px 12px;\n            border:2px solid #FFF;\n            background: "
                       "none;\n            border-radius: none;\n            color:#FFFFFF;\n        "));
    const QString active = QStringLiteral(
        "\n            QPushButton {\n                text-align: left;\n                padding: 8px 12px;\n"
        "                border: 2px solid #FFF;\n                border-radius: none;\n                background: "
        "none;\n                color: #FFFFFF;\n            }\n        ");
    EXPECT_EQ(LANGUAGE_BUTTON_ACTIVE_STYLE(homepage[QStringLiteral("language_button_active")]), active);
    EXPECT_EQ(LANGUAGE_BUTTON_INACTIVE_STYLE(homepage[QStringLiteral("language_button_active")]), active);
}

TEST_F(HomeTest, LanguageButtonsSwitchTheLanguageAndTheActiveLook)
{
    env.set("LANGUAGES", ";fr,Français;;en,English;");
    const auto page = make<Home>();
    page->refresh_ui();
    ASSERT_EQ(page->list_btn_language.size(), 2);
    BtnLanguage* const french = page->list_btn_language[0];
    BtnLanguage* const english = page->list_btn_language[1];
    EXPECT_EQ(french->text(), QStringLiteral("Français"));
    EXPECT_EQ(english->code, QStringLiteral("en"));
    const ThemeValue& homepage = homepage_of(page_theme());
    const QString active = LANGUAGE_BUTTON_ACTIVE_STYLE(homepage[QStringLiteral("language_button_active")]);
    const QString inactive = LANGUAGE_BUTTON_INACTIVE_STYLE(homepage[QStringLiteral("language_button_inactive")]);
    EXPECT_EQ(french->styleSheet(), active);
    EXPECT_EQ(english->styleSheet(), inactive);
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Commencer"));
    EXPECT_EQ(page->btn_help->text(), QStringLiteral("AIDE"));

    QTest::mouseClick(english, Qt::LeftButton);
    EXPECT_EQ(state.language(), QStringLiteral("en"));
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Start"));
    EXPECT_EQ(page->btn_help->text(), QStringLiteral("HELP"));
    EXPECT_EQ(french->styleSheet(), inactive);
    EXPECT_EQ(english->styleSheet(), active);
    EXPECT_EQ(page->list_btn_language.size(), 2);

    // A language that no button has leaves them all inactive.
    state.set_language(QStringLiteral("de"));
    page->refresh_ui();
    EXPECT_EQ(french->styleSheet(), inactive);
    EXPECT_EQ(english->styleSheet(), inactive);
}

TEST_F(HomeTest, EntriesKeepTheirBlanks)
{
    env.set("LANGUAGES", " fr,Français");
    const auto page = make<Home>();
    page->refresh_ui();
    const ThemeValue& homepage = homepage_of(page_theme());
    EXPECT_EQ(page->list_btn_language[0]->code, QStringLiteral(" fr"));
    EXPECT_EQ(page->list_btn_language[0]->styleSheet(),
        LANGUAGE_BUTTON_INACTIVE_STYLE(homepage[QStringLiteral("language_button_inactive")]));
}

TEST_F(HomeTest, LanguageEntryWithoutExactlyCodeAndNameLeavesThePageOut)
{
    for (const char* languages : { "fr", "fr,Français,x", "en,English;fr" }) {
        env.set("LANGUAGES", languages);
        EXPECT_THROW(make<Home>(), ValueError) << languages;
    }
    env.unset("LANGUAGES");
    EXPECT_TRUE(make<Home>()->list_btn_language.isEmpty());
}

TEST_F(HomeTest, EveryShowingLeavesNothingOfTheLastCustomer)
{
    const auto page = make<Home>();
    state.set_code_algo_identification(QStringLiteral("1234"));
    state.set_code_algo_validation(QStringLiteral("5678"));
    state.set_code_unlock_validation(QStringLiteral("9999"));
    state.booking_activities_extras().push_back(JsonValue::Object { { QStringLiteral("extra_field"), "mileage" } });
    UidDatas holder;
    holder.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    holder.insert_or_assign(QStringLiteral("bookings"), std::vector<Booking>(1));
    holder.insert_or_assign(QStringLiteral("code"), QStringLiteral("PERSO-42"));
    state.set_uid_datas(holder);
    state.set_action(QStringLiteral("dropoff"));
    state.set_user_type(QStringLiteral("employee"));
    const StartUpDefaultAction start_up("checkout");

    page->refresh_ui();
    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(state.code_algo_validation(), QString());
    EXPECT_EQ(state.code_unlock_validation(), QString());
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_EQ(state.uid_datas(), AppState().uid_datas());
    // The next customer may never be asked: the action is the one the run started with, and no user type is known.
    EXPECT_EQ(state.action(), QStringLiteral("checkout"));
    EXPECT_EQ(state.user_type(), QString());
    EXPECT_TRUE(navigations.empty());
}

TEST_F(HomeTest, LockedKioskGoesToTheLockPageAndTheTextsAreSetAllTheSame)
{
    lock_kiosk(10);
    const auto page = make<Home>();
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Screen_lock") });
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Start"));

    // A language button of a locked kiosk changes the language, then leads to the lock page again.
    env.set("LANGUAGES", "fr,Français");
    const auto second = make<Home>();
    navigations.clear();
    QTest::mouseClick(second->list_btn_language[0], Qt::LeftButton);
    EXPECT_EQ(state.language(), QStringLiteral("fr"));
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Screen_lock") });
}

TEST_F(HomeTest, FailedLockCheckLeavesTheRefreshAndTheButtonEdgeLogsIt)
{
    LogCapture logs;
    const auto page = make<Home>();
    page->refresh_ui();
    use_test_server(db().server(), QStringLiteral("no_such_database"), env);
    EXPECT_THROW(page->refresh_ui(), std::exception);

    QTest::mouseClick(page->list_btn_language[1], Qt::LeftButton);
    EXPECT_EQ(state.language(), QStringLiteral("en"));
    EXPECT_FALSE(
        logs.take().filter(QStringLiteral("Home - ERROR - Erreur non gérée dans Home.set_language")).isEmpty());
}

TEST_F(HomeTest, StartShowsTheJourneysFirstNextPageWithoutContext)
{
    const auto page = make<Home>();
    next_pages = { QStringLiteral("Action"), QStringLiteral("Help") };
    QTest::mouseClick(page->start_button, Qt::LeftButton);
    ASSERT_EQ(journey_questions.size(), 1u);
    EXPECT_EQ(journey_questions[0].first, QStringLiteral("Home"));
    EXPECT_EQ(journey_questions[0].second, std::nullopt);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Action") });

    next_pages.clear();
    QTest::mouseClick(page->start_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Action") });
}

struct StartSize
{
    std::optional<const char*> screen_res;
    int height;
    int points;
};

class HomeStartSizeTest : public HomeTest, public ::testing::WithParamInterface<StartSize>
{
};

// SCREEN_RES is compared with "1280" as text: "800" sorts after it, "10000" before.
TEST_P(HomeStartSizeTest, StartButtonSizeByScreenText)
{
    const StartSize& s = GetParam();
    env.set("SCREEN_RES", s.screen_res ? std::optional(QByteArray(*s.screen_res)) : std::nullopt);
    // The shared help and language buttons cannot be built without SCREEN_RES.
    homepage_of(page_theme())[QStringLiteral("help_button")].set(QStringLiteral("active"), false);
    env.unset("LANGUAGES");
    const auto page = make<Home>();
    EXPECT_EQ(page->start_button->minimumHeight(), s.height);
    EXPECT_EQ(page->start_button->maximumHeight(), s.height);
    EXPECT_EQ(page->start_button->font().pointSize(), s.points);
    EXPECT_EQ(page->start_button->font().weight(), QFont::DemiBold);
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeStartSizeTest,
    ::testing::Values(StartSize { "1920", 170, 34 }, StartSize { "1280", 100, 24 }, StartSize { "1024", 100, 24 },
        StartSize { std::nullopt, 100, 24 }, StartSize { "800", 170, 34 }, StartSize { "10000", 100, 24 }),
    [](const auto& info) { return std::string("s") + (info.param.screen_res ? *info.param.screen_res : "unset"); });

TEST_F(HomeTest, ThemeSwitchesTheHelpButtonTheLogoAndTheTopBorder)
{
    {
        const auto page = make<Home>();
        ASSERT_NE(page->btn_help, nullptr);
        EXPECT_EQ(page->logo_label, nullptr);
        EXPECT_EQ(page->top_border_frame, nullptr);
        EXPECT_EQ(
            page->btn_help->styleSheet(), HELP_BUTTON_STYLE(homepage_of(page_theme())[QStringLiteral("help_button")]));
        QTest::mouseClick(page->btn_help, Qt::LeftButton);
        EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Help") });
    }
    ThemeValue& homepage = homepage_of(page_theme());
    homepage[QStringLiteral("help_button")].set(QStringLiteral("active"), false);
    homepage[QStringLiteral("logo")].set(QStringLiteral("active"), true);
    homepage[QStringLiteral("start_button")][QStringLiteral("top-border")].set(QStringLiteral("active"), true);
    const auto page = make<Home>();
    page->refresh_ui();
    EXPECT_EQ(page->btn_help, nullptr);
    EXPECT_EQ(page->help_layout, nullptr);
    ASSERT_NE(page->logo_label, nullptr);
    // The logo fits inside the theme's box (377 by 262), keeping its proportions.
    const QPixmap logo = page->logo_label->pixmap();
    EXPECT_FALSE(logo.isNull());
    EXPECT_TRUE(logo.width() == 377 || logo.height() == 262);
    EXPECT_LE(logo.width(), 377);
    EXPECT_LE(logo.height(), 262);
    ASSERT_NE(page->top_border_frame, nullptr);
    EXPECT_EQ(page->top_border_frame->height(), 5);
    EXPECT_EQ(page->start_button->text(), QStringLiteral("Commencer"));
}

TEST_F(HomeTest, MissingThemeKeyLeavesThePageOut)
{
    homepage_of(page_theme())[QStringLiteral("start_button")].map().erase(QStringLiteral("color"));
    EXPECT_THROW(make<Home>(), KeyError);
}

// An edition's start page replaces the start button alone; the template builds it through the hook.
class EditionHome : public Home
{
public:
    using Home::Home;
    QPushButton* create_start_button() override
    {
        auto* button = Home::create_start_button();
        button->setObjectName(QStringLiteral("edition_start"));
        return button;
    }
};

TEST_F(HomeTest, EditionPageNavigatesUnderItsOwnName)
{
    PageClass cls = page_class<EditionHome>();
    cls.page_name = QStringLiteral("Home_edition");
    const std::unique_ptr<Page> page = cls.construct(args(), {});
    auto* home = static_cast<EditionHome*>(page.get());
    EXPECT_EQ(home->start_button->objectName(), QStringLiteral("edition_start"));
    next_pages = { QStringLiteral("Action") };
    QTest::mouseClick(home->start_button, Qt::LeftButton);
    ASSERT_EQ(journey_questions.size(), 1u);
    EXPECT_EQ(journey_questions[0].first, QStringLiteral("Home_edition"));
}

} // namespace
} // namespace kelta::test
