// The yarrowick pages built alone, as the registry builds them: the vehicle choice and the battery level with their
// exact styles, the answers they record and where they go; the four checklists on their own sections, texts and
// items.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "tests/support/eventually.h"
#include "ui/page_customs/yarrowick/bike_battery_level.h"
#include "ui/page_customs/yarrowick/car_or_bike.h"
#include "ui/page_customs/yarrowick/check_bike_anomalies.h"
#include "ui/page_customs/yarrowick/check_bike_cleaning.h"
#include "ui/page_customs/yarrowick/check_car_anomalies.h"
#include "ui/page_customs/yarrowick/check_car_cleaning.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/jauge.h"

#include <QApplication>
#include <QFrame>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::answer;
using test::any_checked;
using test::row_labels;

// Builds one yarrowick page at a time, shows it with refresh_ui, clicks it, then reads the
// recorded extras and the way the page leaves. The vehicle choice and the battery level go to a
// page they name themselves, which lands in `navigations`. The checklists ask for whatever follows
// them, which lands in `requests` and leads on if `next_pages` has an answer. Extras sit in the
// shared `state` and grow with each validation, so tests that loop over cases seed them again for
// each one.
class YarrowickPagesTest : public test::VehicleCheckTest
{
public:
    void SetUp() override
    {
        test::VehicleCheckTest::SetUp();
        // COMPANY picks the folder of translations, while the theme is picked by the name given to
        // `make`. Tests rely on the two being separate: with COMPANY at "default", a page keeps
        // its yarrowick theme but finds no texts.
        env.set("COMPANY", "yarrowick");
    }

    // A page of class T over a copy of the yarrowick theme that `change` alters.
    template <typename T> std::unique_ptr<T> make_changed(const std::function<void(ThemeValue&)>& change)
    {
        ThemeValue changed = theme()[QStringLiteral("yarrowick")];
        change(changed);
        ThemePackage package;
        package.insert_or_assign(QStringLiteral("changed"), std::make_shared<ThemeValue>(changed));
        // The page gets a bare pointer to this table, so the fixture owns it and keeps it alive
        // after this method returns.
        m_changed = std::make_unique<ThemeTable>(package);
        PageArgs a = args(QStringLiteral("changed"));
        a.theme = m_changed.get();
        std::unique_ptr<Page> page = page_class<T>().construct(a, {});
        // `construct` hands back a base Page. Ownership is released here and taken up again by the
        // typed pointer that is returned.
        auto* typed = dynamic_cast<T*>(page.release());
        EXPECT_NE(typed, nullptr);
        return std::unique_ptr<T>(typed);
    }

    // A tap on the gauge's preset labelled `label`.
    static void press_preset(Jauge& jauge, const QString& label)
    {
        // Presets are found by their visible text, not by position. The click merely starts the
        // slide, so a caller that needs the final level has to wait for the bar.
        for (QPushButton* preset : jauge.findChildren<QPushButton*>()) {
            if (preset->text() == label) {
                QTest::mouseClick(preset, Qt::LeftButton);
                return;
            }
        }
        // This marks the test as failed but does not stop it, so the lines after the call still
        // run with the bar unmoved.
        ADD_FAILURE() << "no preset " << label.toStdString();
    }

private:
    // Another call to make_changed replaces this table, so a page built on the earlier one must be
    // gone by then.
    std::unique_ptr<ThemeTable> m_changed;
};

// ---- Vehicle kind choice ----

TEST_F(YarrowickPagesTest, ChoiceStylesAreTheThemeValuesOneLineEach)
{
    const ThemeValue& yarrowick = theme()[QStringLiteral("yarrowick")];
    // The comparison is exact down to the whitespace: a leading newline, four spaces before each
    // property and a newline at the end.
    EXPECT_EQ(yarrowick::CHOICE_CONTAINER_STYLE(yarrowick), QStringLiteral("\n    background: #FFFFFF;\n"));
    EXPECT_EQ(yarrowick::CAR_BUTTON_STYLE(yarrowick),
        QStringLiteral("\n"
                       "    background: #00527D;\n"
                       "    border: 3px solid #00527D;\n"
                       "    border-radius: 15px;\n"
                       "    color: #FFFFFF;\n"
                       "    padding: 64px;\n"));
    // The bike button is the outlined twin of the car button: same border, radius and padding, but
    // no background and the border's blue for its text.
    EXPECT_EQ(yarrowick::BIKE_BUTTON_STYLE(yarrowick),
        QStringLiteral("\n"
                       "    background: none;\n"
                       "    border: 3px solid #00527D;\n"
                       "    border-radius: 15px;\n"
                       "    color: #00527D;\n"
                       "    padding: 64px;\n"));

    // A number goes in as its digits, with no unit added.
    ThemeValue changed = yarrowick;
    // The shipped radius carries its unit in the text, "15px". Replacing it with the number 15
    // must give "border-radius: 15;".
    changed["car_or_bike"]["action_button"]["bike_button"].set(QStringLiteral("border-radius"), ThemeValue(15));
    EXPECT_TRUE(yarrowick::BIKE_BUTTON_STYLE(changed).contains(QStringLiteral("\n    border-radius: 15;\n")));
}

TEST_F(YarrowickPagesTest, ChoiceButtonsTakeTheirSizesPicturesAndFont)
{
    const auto page = make<yarrowick::Car_or_bike>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    // An ASSERT is needed here, because the lines below dereference the layout and would crash on
    // null.
    ASSERT_NE(main_layout, nullptr);
    ASSERT_EQ(main_layout->count(), 2);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(1)->widget(), page->choice_container);
    EXPECT_EQ(main_layout->stretch(0), 0);
    // With stretch 0 for the header and 2 for the choice, spare height goes to the choice
    // container and the header keeps its own height.
    EXPECT_EQ(main_layout->stretch(1), 2);
    EXPECT_EQ(page->choice_container->styleSheet(), yarrowick::CHOICE_CONTAINER_STYLE(theme()["yarrowick"]));
    QLayout* choice = page->choice_container->layout();
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemAt(0)->widget(), page->car_button);
    EXPECT_EQ(choice->itemAt(1)->widget(), page->bike_button);

    struct Case
    {
        const char* name;
        QToolButton* button;
        QString style;
        const char* text;
    };
    const std::vector<Case> cases {
        { "car", page->car_button, yarrowick::CAR_BUTTON_STYLE(theme()["yarrowick"]), "Car" },
        { "bike", page->bike_button, yarrowick::BIKE_BUTTON_STYLE(theme()["yarrowick"]), "Bike" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is turned into a std::string so that its characters are compared; two `const
        // char*` would compare addresses. "car" gives item 0 and "bike" gives item 1.
        EXPECT_EQ(choice->itemAt(c.name == std::string("car") ? 0 : 1)->alignment(), Qt::AlignCenter);
        EXPECT_EQ(c.button->minimumSize(), QSize(420, 369));
        // Equal minimum and maximum sizes pin the button at 420 by 369, whatever room the layout
        // has.
        EXPECT_EQ(c.button->maximumSize(), QSize(420, 369));
        EXPECT_EQ(c.button->iconSize(), QSize(170, 170));
        // An icon whose picture could not be loaded gives a null pixmap, so this proves that the
        // image was found and read.
        EXPECT_FALSE(c.button->icon().pixmap(QSize(170, 170)).isNull());
        EXPECT_EQ(c.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(c.button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(c.button->styleSheet(), c.style);
        EXPECT_EQ(c.button->font().pointSize(), 24);
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.button->graphicsEffect(), nullptr);
    }
}

TEST_F(YarrowickPagesTest, EachPressRecordsItsVehicleBehindTheEarlierAnswersAndGoesOn)
{
    const auto page = make<yarrowick::Car_or_bike>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    state.set_booking_activities_extras(extras_of({ { "earlier", "kept" } }));

    QTest::mouseClick(page->car_button, Qt::LeftButton);
    // The button reads "Car" in English, yet "Voiture" is recorded: the stored value does not
    // follow the language on screen.
    EXPECT_EQ(extras(), text_of(extras_of({ { "earlier", "kept" }, { "vehicleType", "Voiture" } })));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Miles") });

    // A second visit before Home: a second entry, in the order of the presses.
    page->refresh_ui();
    QTest::mouseClick(page->bike_button, Qt::LeftButton);
    // The second press adds a vehicleType entry and leaves the first in place, so whoever reads
    // the extras can meet the same field twice.
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "earlier", "kept" }, { "vehicleType", "Voiture" }, { "vehicleType", "Vélo" } })));
    // `navigations` is not cleared between the presses, so it holds both destinations: Miles for
    // the car, then Bike_battery_level for the bike.
    EXPECT_EQ(navigations, (QStringList { QStringLiteral("Miles"), QStringLiteral("Bike_battery_level") }));
    // The page never asks the journey.
    EXPECT_TRUE(requests.empty());
}

TEST_F(YarrowickPagesTest, ChoiceTextsFollowTheLanguageAndShowMissingKeys)
{
    const auto page = make<yarrowick::Car_or_bike>(QStringLiteral("yarrowick"));
    state.set_language(QStringLiteral("fr"));
    // Texts are looked up during refresh_ui, so the language has to be set before this call.
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Quel véhicule rendez-vous ?"));
    EXPECT_EQ(page->car_button->text(), QStringLiteral("Voiture"));
    EXPECT_EQ(page->bike_button->text(), QStringLiteral("Vélo"));
    // The theme can switch the help button off, which leaves this pointer null, so it is checked
    // before its text is read.
    ASSERT_NE(page->header->btnHelp, nullptr);
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));

    // The default folder has no section of this page.
    env.set("COMPANY", "default");
    state.set_language(QStringLiteral("en"));
    // The page is refreshed, not rebuilt: the folder and the language are looked up again at this
    // showing. A key that is not found appears as its own name in brackets.
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("[title]"));
    EXPECT_EQ(page->car_button->text(), QStringLiteral("[car_button]"));
    EXPECT_EQ(page->bike_button->text(), QStringLiteral("[bike_button]"));
}

TEST_F(YarrowickPagesTest, WithoutAHelpButtonTheRefreshSetsTheOtherTexts)
{
    // With "active" set to false the header has no help button, and the refresh has to get past
    // the null pointer to reach the title and the two choices.
    const auto page = make_changed<yarrowick::Car_or_bike>(
        [](ThemeValue& changed) { changed["global"]["help_button"].set(QStringLiteral("active"), ThemeValue(false)); });
    page->refresh_ui();
    EXPECT_EQ(page->header->btnHelp, nullptr);
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Which vehicle are you returning?"));
    EXPECT_EQ(page->car_button->text(), QStringLiteral("Car"));
}

TEST_F(YarrowickPagesTest, ChoiceWithoutAThemeKeyIsNotBuiltAndLeavesNothing)
{
    // The paths cover different parts of the page: the container's style, a button's style, an
    // icon size and a shared font size. Lacking a single one must stop the construction.
    for (const char* path : { "car_or_bike.action_container.background", "car_or_bike.action_button.bike_button.color",
             "car_or_bike.action_button.car_button.icon-height", "settings.fonts.title-size" }) {
        SCOPED_TRACE(path);
        // allWidgets lists every widget alive in the application, so an equal count afterwards
        // shows that the header, container or buttons made before the throw were destroyed.
        const qsizetype widgets = QApplication::allWidgets().size();
        EXPECT_THROW(construct_without(
                         QStringLiteral("yarrowick"), QString::fromLatin1(path), page_class<yarrowick::Car_or_bike>()),
            KeyError);
        // Nothing built before the failure is left behind.
        EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    }
}

// ---- Bike battery level ----

TEST_F(YarrowickPagesTest, BatteryValidateStyleKeepsTheQuotedDisabledColours)
{
    // This style function takes the button's own section, whereas the choice styles take the whole
    // yarrowick theme. The quotes around the two disabled colours belong to the expected text, so
    // dropping them while building the style fails the comparison.
    EXPECT_EQ(yarrowick::bike_battery_level::VALIDATE_BUTTON_STYLE(
                  theme()["yarrowick"]["bike_battery_level"]["validate_battery_button"]),
        QStringLiteral("QToolButton {\n"
                       "    background: #00527D;\n"
                       "    color: #FFFFFF;\n"
                       "    border: 3px solid #00527D;\n"
                       "    border-radius: 10px;\n"
                       "    font-size: 20px;\n"
                       "    font-weight: bold;\n"
                       "}\n"
                       "QToolButton:hover {\n"
                       "    border: 3px solid #009FE3;\n"
                       "    background: #009FE3;\n"
                       "}\n"
                       "QToolButton:pressed {\n"
                       "    border: 3px solid #009FE3;\n"
                       "    background: #009FE3;\n"
                       "}\n"
                       "QToolButton:disabled {\n"
                       "    background: \"#D3D3D3\";\n"
                       "    color: \"#FFFFFF\";\n"
                       "}\n"));
}

TEST_F(YarrowickPagesTest, BatteryPageLaysOutTheGaugeInsetAndItsButton)
{
    const auto page = make<yarrowick::Bike_battery_level>(QStringLiteral("yarrowick"));
    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(main_layout, nullptr);
    // The four items are the header, a 100 pixel spacer, the gauge and a nested layout that holds
    // the button.
    ASSERT_EQ(main_layout->count(), 4);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(1)->spacerItem()->sizeHint().height(), 100);
    EXPECT_EQ(main_layout->itemAt(2)->widget(), page->jauge);
    // The inset comes from the gauge's own left and right margins of 300, not from the page
    // layout.
    EXPECT_EQ(page->jauge->contentsMargins(), QMargins(300, 0, 300, 0));
    EXPECT_EQ(page->validate_button->minimumSize(), QSize(340, 90));
    EXPECT_EQ(page->validate_button->maximumSize(), QSize(340, 90));
    EXPECT_EQ(page->validate_button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(page->validate_button->styleSheet(),
        yarrowick::bike_battery_level::VALIDATE_BUTTON_STYLE(
            theme()["yarrowick"]["bike_battery_level"]["validate_battery_button"]));
    // Item 3 is a layout and not a widget, so the button's alignment is read one level further
    // down.
    EXPECT_EQ(main_layout->itemAt(3)->layout()->itemAt(0)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(page->jauge->progress_bar->value(), 0);
}

TEST_F(YarrowickPagesTest, ValidatingRecordsTheLevelTheBarShowsThenTheBikeChecklist)
{
    struct Case
    {
        const char* name;
        const char* preset;
        const char* recorded;
    };
    const std::vector<Case> cases {
        { "untouched", nullptr, "0%" },
        { "reserve", "Réserve", "15%" },
        { "full", "100%", "100%" },
    };
    const auto page = make<yarrowick::Bike_battery_level>(QStringLiteral("yarrowick"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->refresh_ui();
        // Setting the extras replaces the whole list, so each case starts from one earlier answer
        // and must end with exactly two, although the same page serves all three cases.
        state.set_booking_activities_extras(extras_of({ { "vehicleType", "Vélo" } }));
        navigations.clear();
        if (c.preset) {
            // The label holds an accented letter that takes two bytes in UTF-8. Read as Latin-1 it
            // would become two characters and match no preset.
            press_preset(*page->jauge, QString::fromUtf8(c.preset));
            // After the slide has finished.
            EXPECT_EVENTUALLY_EQ(page->jauge->animation->state(), QAbstractAnimation::Stopped);
        }
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(extras(), text_of(extras_of({ { "vehicleType", "Vélo" }, { "batteryLevel", c.recorded } })));
        EXPECT_EQ(navigations, QStringList { QStringLiteral("Check_bike_anomalies") });
    }
    // The page names its next page itself, so the journey is not asked in any of the three cases.
    EXPECT_TRUE(requests.empty());
}

TEST_F(YarrowickPagesTest, ValidatingMidSlideRecordsWhatTheBarShowsAndAVisitAgainAppends)
{
    const auto page = make<yarrowick::Bike_battery_level>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    press_preset(*page->jauge, QStringLiteral("100%"));
    // The wait ends as soon as the bar has left 0, so the click below lands at a level that
    // depends on timing. That is why the first record is merely checked to differ from "0%" and is
    // kept for a later comparison.
    EXPECT_EVENTUALLY(page->jauge->progress_bar->value() > 0);
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    ASSERT_EQ(state.booking_activities_extras().size(), 1u);
    const QString first = to_text(state.booking_activities_extras()[0]);
    EXPECT_NE(first, to_text(extras_of({ { "batteryLevel", "0%" } })[0]));

    // The next showing starts at 0; a second answer goes after the first.
    page->refresh_ui();
    // The refresh must bring the bar back to 0 even though the page was left before its slide had
    // been waited for.
    EXPECT_EQ(page->jauge->progress_bar->value(), 0);
    press_preset(*page->jauge, QStringLiteral("25%"));
    // Waiting for the value 25 is enough here: the slide starts at 0 and 25 is where it ends.
    EXPECT_EVENTUALLY_EQ(page->jauge->progress_bar->value(), 25);
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    ASSERT_EQ(state.booking_activities_extras().size(), 2u);
    // The first entry must be unchanged, which shows that the second validation appended and did
    // not overwrite the earlier batteryLevel.
    EXPECT_EQ(to_text(state.booking_activities_extras()[0]), first);
    EXPECT_EQ(to_text(state.booking_activities_extras()[1]), to_text(extras_of({ { "batteryLevel", "25%" } })[0]));
}

TEST_F(YarrowickPagesTest, TheLogoLeavesForHomeAndEmptiesTheBarEvenMidSlide)
{
    const auto page = make<yarrowick::Bike_battery_level>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    press_preset(*page->jauge, QStringLiteral("75%"));
    // The logo is clicked straight after the preset, with no wait, so that the page is left while
    // the slide is still under way.
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_EQ(page->jauge->progress_bar->value(), 0);
    // The stopped slide does not move the bar on.
    QTest::qWait(700);
    EXPECT_EQ(page->jauge->progress_bar->value(), 0);
    // Leaving by the logo is not an answer: the preset that was pressed must leave no batteryLevel
    // behind.
    EXPECT_TRUE(state.booking_activities_extras().empty());
}

TEST_F(YarrowickPagesTest, BatteryTextsFollowTheLanguageAndShowMissingKeys)
{
    const auto page = make<yarrowick::Bike_battery_level>(QStringLiteral("yarrowick"));
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Niveau de batterie du vélo"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Valider"));

    env.set("COMPANY", "default");
    state.set_language(QStringLiteral("en"));
    // As on the choice page, the existing page finds the new folder at its next refresh; its
    // missing keys are "title" and "validate".
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("[title]"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("[validate]"));
}

// ---- The four checklists ----

TEST_F(YarrowickPagesTest, EachChecklistTakesItsOwnSectionsAndName)
{
    // This has to be a reference, since the checks below compare addresses inside the loaded theme
    // and a copy would have others.
    const ThemeValue& yarrowick = theme()[QStringLiteral("yarrowick")];
    const auto bike = make<yarrowick::Check_bike_anomalies>(QStringLiteral("yarrowick"));
    const auto car = make<yarrowick::Check_car_anomalies>(QStringLiteral("yarrowick"));
    const auto bike_cleaning = make<yarrowick::Check_bike_cleaning>(QStringLiteral("yarrowick"));
    const auto car_cleaning = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    EXPECT_EQ(bike->page_name(), QStringLiteral("Check_bike_anomalies"));
    EXPECT_EQ(car->page_name(), QStringLiteral("Check_car_anomalies"));
    EXPECT_EQ(bike_cleaning->page_name(), QStringLiteral("Check_bike_cleaning"));
    EXPECT_EQ(car_cleaning->page_name(), QStringLiteral("Check_car_cleaning"));
    // The anomaly pages expose their section as `theme` and the cleaning pages as `section`, but
    // both must point at the section named after the page.
    EXPECT_EQ(bike->theme, &yarrowick["check_bike_anomalies"]);
    EXPECT_EQ(car->theme, &yarrowick["check_car_anomalies"]);
    EXPECT_EQ(bike_cleaning->section, &yarrowick["check_bike_cleaning"]);
    EXPECT_EQ(car_cleaning->section, &yarrowick["check_car_cleaning"]);
    EXPECT_EQ(bike_cleaning->translator_key, QStringLiteral("check_bike_cleaning"));
    EXPECT_EQ(car_cleaning->translator_key, QStringLiteral("check_car_cleaning"));
    EXPECT_EQ(bike_cleaning->object_type, QStringLiteral("bike"));
    EXPECT_EQ(car_cleaning->object_type, QStringLiteral("car"));

    // The list type is spelled out because the four pointers have different classes, and a bare
    // braced list could not settle on one. The titles and rows checked below are set by this
    // refresh.
    for (Page* page : std::initializer_list<Page*> { bike.get(), car.get(), bike_cleaning.get(), car_cleaning.get() }) {
        page->refresh_ui();
    }
    EXPECT_EQ(bike->header->titleLabel->text(), QStringLiteral("Bike condition"));
    EXPECT_EQ(row_labels(*bike, QStringLiteral("anomaly_row_")),
        (QStringList { "The brakes work", "The frame is undamaged", "The tyres are in good order", "The chain works",
            "The lights work", "The bell works" }));
    EXPECT_EQ(car->header->titleLabel->text(), QStringLiteral("Vehicle condition"));
    EXPECT_EQ(row_labels(*car, QStringLiteral("anomaly_row_")).size(), 6);
    EXPECT_EQ(bike_cleaning->header->titleLabel->text(), QStringLiteral("Bike cleanliness"));
    // This question is worded the other way round from the car's "Clean inside": a yes here
    // reports a dirty bike.
    EXPECT_EQ(row_labels(*bike_cleaning, QStringLiteral("proprete_row_")), QStringList { "Is the bike dirty?" });
    EXPECT_EQ(car_cleaning->header->titleLabel->text(), QStringLiteral("Vehicle cleanliness"));
    EXPECT_EQ(
        row_labels(*car_cleaning, QStringLiteral("proprete_row_")), (QStringList { "Clean inside", "Clean outside" }));
}

TEST_F(YarrowickPagesTest, AnomalyChecklistsRecordTheirFieldsInRowOrderAfterTheEarlierAnswers)
{
    struct Case
    {
        const char* name;
        // Both makers return the common base class, so one loop can drive the bike and the car
        // checklist. The fixture is passed in because `make` is its member.
        std::function<std::unique_ptr<Check_anomalies>(YarrowickPagesTest&)> make;
        std::vector<const char*> fields;
        const char* value;
        // The column to click: 0 is yes and must record "True", 1 is no and must record "False".
        int side;
    };
    const std::vector<const char*> bike_fields { "workingBrakes", "undamagedFrame", "workingTires", "workingChain",
        "workingLights", "workingBell" };
    const std::vector<const char*> car_fields { "warningLights", "bodywork", "tires", "noises", "windshield", "card" };
    const auto bike = [](YarrowickPagesTest& t) -> std::unique_ptr<Check_anomalies> {
        return t.make<yarrowick::Check_bike_anomalies>(QStringLiteral("yarrowick"));
    };
    const auto car = [](YarrowickPagesTest& t) -> std::unique_ptr<Check_anomalies> {
        return t.make<yarrowick::Check_car_anomalies>(QStringLiteral("yarrowick"));
    };
    const std::vector<Case> cases {
        { "bike yes", bike, bike_fields, "True", 0 },
        { "bike no", bike, bike_fields, "False", 1 },
        { "car yes", car, car_fields, "True", 0 },
        { "car no", car, car_fields, "False", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = c.make(*this);
        page->refresh_ui();
        state.set_booking_activities_extras(extras_of({ { "vehicleType", "Vélo" }, { "batteryLevel", "50%" } }));
        // Requests pile up in the fixture across cases, so they are cleared for the count of one
        // below to hold.
        requests.clear();
        for (std::size_t row = 0; row < 6; ++row) {
            // Checked before each click, the sixth included, so five answers out of six must still
            // leave the button disabled.
            EXPECT_FALSE(page->validate_button->isEnabled());
            QTest::mouseClick(answer(page->anomaly_states, row, c.side), Qt::LeftButton);
        }
        ASSERT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        ActivityExtras expected = extras_of({ { "vehicleType", "Vélo" }, { "batteryLevel", "50%" } });
        // The expected list is built in row order behind the two earlier answers, eight entries in
        // all. Recording in any other order fails.
        for (const char* field : c.fields) {
            expected.push_back(extras_of({ { field, c.value } })[0]);
        }
        EXPECT_EQ(extras(), text_of(expected));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].page, page->page_name());
        // The request carries an empty object: the answers travel through the shared state and not
        // through the navigation context.
        EXPECT_EQ(requests[0].context, NavigationContext(JsonValue::Object {}));
        // Validating clears the rows by itself, since no refresh has run between the click and
        // this check.
        EXPECT_FALSE(any_checked(page->anomaly_states));
    }
}

TEST_F(YarrowickPagesTest, ABikeChecklistValidatedTwiceAppendsTwoSetsAndStaysWithoutANextPage)
{
    // With no next page on offer, validating still records the answers but the page stays where it
    // is.
    next_pages = {};
    const auto page = make<yarrowick::Check_bike_anomalies>(QStringLiteral("yarrowick"));
    for (int round = 0; round < 2; ++round) {
        page->refresh_ui();
        for (std::size_t row = 0; row < 6; ++row) {
            // The round number doubles as the side: round 0 answers yes in all six rows, round 1
            // answers no.
            QTest::mouseClick(answer(page->anomaly_states, row, round), Qt::LeftButton);
        }
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_FALSE(any_checked(page->anomaly_states));
        // Once the rows are cleared the button must be disabled again; otherwise another tap could
        // validate an empty checklist.
        EXPECT_FALSE(page->validate_button->isEnabled());
    }
    EXPECT_TRUE(navigations.isEmpty());
    const ActivityExtras& recorded = state.booking_activities_extras();
    // Two rounds of six rows give twelve entries: 0 to 5 hold the yes answers and 6 to 11 the no
    // answers, so entry 6 is the first field again and entry 11 the last.
    ASSERT_EQ(recorded.size(), 12u);
    EXPECT_EQ(to_text(recorded[0]), to_text(extras_of({ { "workingBrakes", "True" } })[0]));
    EXPECT_EQ(to_text(recorded[6]), to_text(extras_of({ { "workingBrakes", "False" } })[0]));
    EXPECT_EQ(to_text(recorded[11]), to_text(extras_of({ { "workingBell", "False" } })[0]));
}

TEST_F(YarrowickPagesTest, AfterALanguageChangeTheRowsAreTranslatedAndTheFieldsStay)
{
    const auto page = make<yarrowick::Check_bike_anomalies>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    // All six rows are answered but not validated, the state in which old answers could most
    // easily leak into the next showing.
    for (std::size_t row = 0; row < 6; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 0), Qt::LeftButton);
    }
    // Leaving by the logo after every answer: the next showing starts empty.
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_FALSE(any_checked(page->anomaly_states));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(row_labels(*page, QStringLiteral("anomaly_row_"))[3], QStringLiteral("La chaîne fonctionne"));
    EXPECT_EQ(page->yes_label->text(), QStringLiteral("Oui"));
    // Row 3 now reads in French, while the field it records under stays "workingChain", so stored
    // answers keep the same keys in both languages.
    EXPECT_EQ(page->ANOMALIES[3].extra_field, QStringLiteral("workingChain"));
    EXPECT_EQ(page->ANOMALIES[3].name, QStringLiteral("Chaîne"));
}

TEST_F(YarrowickPagesTest, CleaningChecklistsRecordTheirFieldsWhateverTheAnswerOrder)
{
    const auto bike = make<yarrowick::Check_bike_cleaning>(QStringLiteral("yarrowick"));
    // The page has a single row, so one click is enough to validate. The same page takes both
    // answers in turn, with the extras seeded again before each.
    for (const auto& [side, value] : { std::pair { 0, "True" }, std::pair { 1, "False" } }) {
        SCOPED_TRACE(value);
        bike->refresh_ui();
        state.set_booking_activities_extras(extras_of({ { "batteryLevel", "15%" } }));
        QTest::mouseClick(answer(bike->proprete_states, 0, side), Qt::LeftButton);
        QTest::mouseClick(bike->validate_button, Qt::LeftButton);
        EXPECT_EQ(extras(), text_of(extras_of({ { "batteryLevel", "15%" }, { "bikeDirty", value } })));
    }

    const auto car = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    car->refresh_ui();
    state.set_booking_activities_extras(extras_of({ { "fuelLevel", "50%" } }));
    // The second row is answered first on purpose: the recorded list below must still put
    // cleaningInside before cleaningOutside.
    QTest::mouseClick(answer(car->proprete_states, 1, 0), Qt::LeftButton);
    EXPECT_FALSE(car->validate_button->isEnabled());
    QTest::mouseClick(answer(car->proprete_states, 0, 1), Qt::LeftButton);
    ASSERT_TRUE(car->validate_button->isEnabled());
    QTest::mouseClick(car->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "fuelLevel", "50%" }, { "cleaningInside", "False" }, { "cleaningOutside", "True" } })));
    // Three validations, two on the bike page and one on the car page, give three moves to the
    // "Next" page that the fixture offers.
    EXPECT_EQ(navigations, (QStringList { QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Next") }));
}

TEST_F(YarrowickPagesTest, CleaningPagesEachKeepAListOfTheirOwn)
{
    const auto first = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    // Both pages are alive at once and of the same class, so an item list shared between them
    // would show the first page's texts in the second.
    const auto second = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    first->refresh_ui();
    // The first page's showing rewrote its own items only.
    EXPECT_EQ(first->CLEANING_ITEMS[0].display_text, QStringLiteral("Clean inside"));
    // The second page has not been refreshed, so its items still hold the bare keys they were
    // built with.
    EXPECT_EQ(second->CLEANING_ITEMS[0].display_text, QStringLiteral("cleaning_1"));
    EXPECT_EQ(row_labels(*second, QStringLiteral("proprete_row_")), (QStringList { "cleaning_1", "cleaning_2" }));
    // Until its first refresh the button keeps the text it was built with, which is not looked up
    // in the current language.
    EXPECT_EQ(second->validate_button->text(), QStringLiteral("Valider"));
}

TEST_F(YarrowickPagesTest, CleaningWithoutItsTranslationFileShowsKeysAndStillRecords)
{
    // The folder is changed before the page is built. Construction still succeeds, as it depends
    // on the yarrowick theme and not on the texts.
    env.set("COMPANY", "default");
    const auto car = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    car->refresh_ui();
    // Brackets mark a lookup that failed, unlike the bare "cleaning_1" of a page that has not been
    // refreshed yet.
    EXPECT_EQ(row_labels(*car, QStringLiteral("proprete_row_")), (QStringList { "[cleaning_1]", "[cleaning_2]" }));
    EXPECT_EQ(car->header->titleLabel->text(), QStringLiteral("[title]"));
    QTest::mouseClick(answer(car->proprete_states, 0, 0), Qt::LeftButton);
    QTest::mouseClick(answer(car->proprete_states, 1, 0), Qt::LeftButton);
    QTest::mouseClick(car->validate_button, Qt::LeftButton);
    // The field names and the "True" values do not come from the translations, so the answers are
    // stored in full even when the rows show keys.
    EXPECT_EQ(extras(), text_of(extras_of({ { "cleaningInside", "True" }, { "cleaningOutside", "True" } })));
}

} // namespace
} // namespace kelta
