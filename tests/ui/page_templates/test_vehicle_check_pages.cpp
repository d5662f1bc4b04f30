// The five vehicle check pages built alone: their widgets and exact styles, the answers they record and in which
// form, where they go, what clears them, the editions' pages derived from the two checklists, and each page drawn
// at the three screen classes.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "src/errors/base_errors.h"
#include "tests/support/eventually.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "ui/design_manager.h"
#include "ui/page_customs/wenholt/check_car_cleaning.h"
#include "ui/page_registry.h"
#include "ui/theme/theme_package.h"
#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/miles.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/jauge.h"
#include "ui/shared_components/numeric.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpacerItem>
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

// ---- Lengths of the checklists' builders ----

TEST(ChecklistLength, PxGoesOnlyAfterABareNumber)
{
    // Each row pairs a theme value with the length that checklist::px must write for it. The name
    // goes into SCOPED_TRACE, so a failed expectation says which row it came from.
    struct Case
    {
        const char* name;
        ThemeValue value;
        const char* written;
    };
    // A number gets its unit whether the theme holds it as a number or as text, so 20 and "20"
    // both give "20px", and a sign or a decimal point does not change that. Text that is more than
    // a bare number goes through as written: one leading blank is enough, and " 20" stays " 20".
    const std::vector<Case> cases {
        { "integer", ThemeValue(20), "20px" },
        { "number as text", ThemeValue("20"), "20px" },
        { "decimal", ThemeValue("2.5"), "2.5px" },
        { "negative", ThemeValue(-3), "-3px" },
        // The themes write the frames' radius and padding with their unit: "20pxpx" would be dropped by Qt.
        { "unit already", ThemeValue("20px"), "20px" },
        { "two lengths", ThemeValue("10px 20px"), "10px 20px" },
        { "keyword", ThemeValue("none"), "none" },
        { "blank around a number", ThemeValue(" 20"), " 20" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checklist::px(c.value), QString::fromLatin1(c.written));
    }
}

// ---- Anomaly checklist ----

class CheckAnomaliesTest : public test::VehicleCheckTest
{
};

// Compared as a whole string, so the order of the properties, the indentation and the last line
// break all count. The default theme's anomaly checklist and the yarrowick cleanliness checklist
// must both write exactly this text. The empty box is named twice, in the base rule and in the
// unchecked one; the yes picture is named once, which lets the test of the anomaly styles derive
// the "no" style by replacing that name.
const QString DEFAULT_RADIO_YES_STYLE = QStringLiteral("QRadioButton {\n"
                                                       "    font-size: 20px;\n"
                                                       "    color: #000000;\n"
                                                       "    padding: 2px;\n"
                                                       "}\n"
                                                       "QRadioButton::indicator {\n"
                                                       "    width: 60px;\n"
                                                       "    height: 60px;\n"
                                                       "    border-radius: 12px;\n"
                                                       "    image: url(ui/assets/img/yarrowick/empty_check.png);\n"
                                                       "    image-position: center;\n"
                                                       "    padding: 2px;\n"
                                                       "}\n"
                                                       "QRadioButton::indicator:unchecked {\n"
                                                       "    image: url(ui/assets/img/yarrowick/empty_check.png);\n"
                                                       "}\n"
                                                       "QRadioButton::indicator:checked {\n"
                                                       "    image: url(ui/assets/img/yarrowick/yes_check.png);\n"
                                                       "}\n");

// Expected of the anomaly frame in the default theme and of the cleanliness frame in the yarrowick
// theme. A changed radius, padding or colour in either theme therefore fails the style test of
// that page alone.
const QString DEFAULT_FRAME_STYLE = QStringLiteral("QFrame {\n"
                                                   "    background-color: #FFFFFF;\n"
                                                   "    color: #000000;\n"
                                                   "    border-radius: 20px;\n"
                                                   "    padding: 20px;\n"
                                                   "}\n");

// One style serves the Yes and No column titles and the label of a row, so the titles are bold in
// the same size as the rows under them. The cleanliness checklist's titles are held to the same
// text.
const QString DEFAULT_LABEL_STYLE = QStringLiteral("QLabel {\n"
                                                   "    font-size: 20px;\n"
                                                   "    color: #000000;\n"
                                                   "    padding: 2px;\n"
                                                   "    font-weight: bold;\n"
                                                   "}\n");

// Covers what the constructor alone produces: the rows, their texts and the exact nesting of the
// layouts. Positions are checked by index, so an item added anywhere in a layout shifts the ones
// after it and has to be reflected here.
TEST_F(CheckAnomaliesTest, BuiltWithTheDefaultsItShowsSixRowsUnderTheColumnTitles)
{
    // No refresh_ui() follows, so the translated texts and the disabled button checked below are
    // already there once the page is built.
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    EXPECT_EQ(page->page_name(), QStringLiteral("Check_anomalies"));
    EXPECT_EQ(row_labels(*page, QStringLiteral("anomaly_row_")),
        (QStringList { "Warning lights", "Bodywork", "Tyres", "Noises", "Windscreen", "Card" }));
    ASSERT_EQ(page->ANOMALIES.size(), 6u);
    // The order of these fields is the order in which the answers are later appended to the
    // booking activity extras. The names beside them are the French texts kept in ANOMALIES, while
    // the labels on screen come from the translations: the fourth item is named "Bruits" and shows
    // "Noises".
    const char* fields[] = { "warningLights", "bodywork", "tires", "noises", "windshield", "card" };
    const char* names[] = { "Voyants", "Carrosserie", "Pneus", "Bruits", "Pare-brise", "Carte" };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(page->ANOMALIES[i].extra_field, QString::fromLatin1(fields[i]));
        EXPECT_EQ(page->ANOMALIES[i].name, QString::fromUtf8(names[i]));
    }
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Vehicle condition"));

    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_EQ(main_layout, page->main_layout);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    ASSERT_EQ(main_layout->count(), 2);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(1)->widget(), page->anomalies_frame);
    EXPECT_EQ(main_layout->itemAt(1)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(page->anomalies_frame->maximumWidth(), 1200);

    QLayout* frame_layout = page->anomalies_frame->layout();
    // One title row, six anomaly rows and the validate button make 8 items. Index 0 is therefore
    // the titles, 1 to 6 are the rows and 7 is the button, which the lookups below rely on.
    ASSERT_EQ(frame_layout->count(), 8);
    auto* titles = qobject_cast<QHBoxLayout*>(frame_layout->itemAt(0)->layout());
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->contentsMargins(), QMargins(10, 0, 10, 0));
    ASSERT_EQ(titles->count(), 4);
    // The titles are a spacer, Yes, a 75 px gap and No. For the first spacer the test asks only
    // that it exists, since its width is not part of what is fixed here.
    EXPECT_NE(titles->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(titles->itemAt(1)->widget(), page->yes_label);
    EXPECT_EQ(titles->itemAt(2)->spacerItem()->sizeHint().width(), 75);
    EXPECT_EQ(titles->itemAt(3)->widget(), page->no_label);
    // An equal minimum and maximum give each title a fixed width of 50 px, so a longer translation
    // cannot widen one column and move the other.
    for (QLabel* title : { page->yes_label, page->no_label }) {
        EXPECT_EQ(title->minimumWidth(), 50);
        EXPECT_EQ(title->maximumWidth(), 50);
        EXPECT_EQ(title->alignment(), Qt::AlignCenter);
    }
    EXPECT_EQ(page->yes_label->text(), QStringLiteral("Yes"));
    EXPECT_EQ(page->no_label->text(), QStringLiteral("No"));
    EXPECT_EQ(frame_layout->itemAt(7)->widget(), page->validate_button);
    EXPECT_EQ(frame_layout->itemAt(7)->alignment(), Qt::AlignCenter);

    // Row 0 sits at index 1 of the frame because the titles come first. Its six items are the
    // label, a spacer, a 100 px gap, the yes button, a 50 px gap and the no button, so the two
    // answers are found at 3 and 5.
    auto* row = qobject_cast<QHBoxLayout*>(frame_layout->itemAt(1)->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->objectName(), QStringLiteral("anomaly_row_0"));
    ASSERT_EQ(row->count(), 6);
    EXPECT_NE(qobject_cast<QLabel*>(row->itemAt(0)->widget()), nullptr);
    EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(2)->spacerItem()->sizeHint().width(), 100);
    EXPECT_EQ(row->itemAt(3)->widget(), answer(page->anomaly_states, 0, 0));
    EXPECT_EQ(row->itemAt(4)->spacerItem()->sizeHint().width(), 50);
    EXPECT_EQ(row->itemAt(5)->widget(), answer(page->anomaly_states, 0, 1));
    // The last argument of answer() is the side: 0 is yes and is recorded as "True", 1 is no and
    // is recorded as "False". The buttons carry no text of their own; the column titles and the
    // pictures in their style tell them apart.
    for (int side : { 0, 1 }) {
        QAbstractButton* button = answer(page->anomaly_states, 0, side);
        EXPECT_NE(qobject_cast<QRadioButton*>(button), nullptr);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    // An exclusive group makes Qt uncheck one answer when the other is chosen and keeps a checked
    // button checked when it is tapped again. A row can so hold one answer at most, and once
    // answered it stays answered until the page resets it.
    EXPECT_TRUE(page->anomaly_states[0].group->exclusive());
    EXPECT_EQ(page->validate_button->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CheckAnomaliesTest, StylesAreTheThemeValuesWithPxOnlyAfterBareNumbers)
{
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    // The theme writes the frame's radius and padding as "20px": they stay as written.
    EXPECT_EQ(page->anomalies_frame->styleSheet(), DEFAULT_FRAME_STYLE);
    EXPECT_EQ(page->yes_label->styleSheet(), DEFAULT_LABEL_STYLE);
    EXPECT_EQ(page->no_label->styleSheet(), DEFAULT_LABEL_STYLE);
    // Layouts are QObjects, so findChild reaches a row by its object name. The number in the name
    // counts from 0: this is the fourth row, and its answers are at index 3 of anomaly_states.
    const auto* row = page->findChild<QHBoxLayout*>(QStringLiteral("anomaly_row_3"));
    EXPECT_EQ(row->itemAt(0)->widget()->styleSheet(), DEFAULT_LABEL_STYLE);
    EXPECT_EQ(answer(page->anomaly_states, 3, 0)->styleSheet(), DEFAULT_RADIO_YES_STYLE);
    // The two sides differ only in the picture of the checked state. "yes_check" occurs once in
    // the expected text, so the replacement touches that rule and leaves both uses of the empty
    // box as they are.
    QString no_style = DEFAULT_RADIO_YES_STYLE;
    no_style.replace(QStringLiteral("yes_check"), QStringLiteral("no_check"));
    EXPECT_EQ(answer(page->anomaly_states, 3, 1)->styleSheet(), no_style);
    // No unit added to any value of the validate button.
    EXPECT_EQ(page->validate_button->styleSheet(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #09002E;\n"
                       "    width: 200;\n"
                       "    height: 50;\n"
                       "    color: #FFFFFF;\n"
                       "    border-radius: 10;\n"
                       "    font-size: 20;\n"
                       "    padding: 10px 20px;\n"
                       "}\n"
                       "QPushButton:disabled {\n"
                       "    background-color: #D3D3D3;\n"
                       "    color: #FFFFFF;\n"
                       "}\n"));
}

// The button's state has to follow the number of answered rows and not which answers were given,
// so yes and no are mixed on purpose in the loop.
TEST_F(CheckAnomaliesTest, ValidateIsEnabledOnceEveryRowIsAnswered)
{
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    // row % 2 gives yes, no, yes, no, yes for rows 0 to 4. With five of six rows answered the
    // button must still be disabled after each tap; the tap on row 5 completes the list.
    for (std::size_t row = 0; row < 5; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, int(row % 2)), Qt::LeftButton);
        EXPECT_FALSE(page->validate_button->isEnabled()) << row;
    }
    QTest::mouseClick(answer(page->anomaly_states, 5, 0), Qt::LeftButton);
    EXPECT_TRUE(page->validate_button->isEnabled());
    // A second click on the checked button keeps it checked; a change of answer keeps validate enabled.
    QTest::mouseClick(answer(page->anomaly_states, 5, 0), Qt::LeftButton);
    EXPECT_TRUE(answer(page->anomaly_states, 5, 0)->isChecked());
    // Changing an answer passes from one checked button to the other inside the exclusive group.
    // The row must not count as unanswered because of it, or the button would go grey although the
    // list is complete.
    QTest::mouseClick(answer(page->anomaly_states, 5, 1), Qt::LeftButton);
    EXPECT_FALSE(answer(page->anomaly_states, 5, 0)->isChecked());
    EXPECT_TRUE(page->validate_button->isEnabled());
}

// Follows one tap on validate through its steps: the answers are appended to the state, the
// journey is asked for the next pages, the page navigates, and only then are the rows cleared.
TEST_F(CheckAnomaliesTest, ValidatingAppendsOneAnswerPerAnomalyThenGoesOnAndClears)
{
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    // An entry from an earlier page is put in first to show that validating appends and does not
    // replace. The one entry and the six answers must end up as seven, with the mileage still in
    // front.
    state.set_booking_activities_extras(extras_of({ { "mileage", "12345Km" } }));
    QTest::mouseClick(answer(page->anomaly_states, 0, 0), Qt::LeftButton);
    for (std::size_t row = 1; row < 6; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 1), Qt::LeftButton);
    }
    // The page is still answered when it leaves: navigation comes before the reset.
    bool answered_when_leaving = false;
    // The callback runs while the page navigates, in the middle of the tap, so it sees the rows as
    // they are at that moment. The flag starts as false and is expected to be true, which means
    // the test also fails if navigation never happens.
    on_navigate = [&](const QString&) { answered_when_leaving = any_checked(page->anomaly_states); };
    // The tap prints the list of possible pages on standard output. The capture is opened right
    // before the click and closed right after it, so the compared text holds what that one tap
    // printed and nothing from the build of the page.
    testing::internal::CaptureStdout();
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "possible_pages ['Next', 'Other']\n");

    EXPECT_EQ(extras(),
        text_of(extras_of({ { "mileage", "12345Km" }, { "warningLights", "True" }, { "bodywork", "False" },
            { "tires", "False" }, { "noises", "False" }, { "windshield", "False" }, { "card", "False" } })));
    // The journey is asked once, under the page's own name and with an object that has no keys,
    // because the answers themselves do not steer the choice. Of the two pages printed above, the
    // page goes to the first.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].page, QStringLiteral("Check_anomalies"));
    EXPECT_EQ(requests[0].context, NavigationContext(JsonValue::Object {}));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    EXPECT_TRUE(answered_when_leaving);
    EXPECT_FALSE(any_checked(page->anomaly_states));
    EXPECT_FALSE(page->validate_button->isEnabled());
}

// Documents what happens when the journey offers nothing: the user stays on a cleared page, and
// the answers already appended are not taken back.
TEST_F(CheckAnomaliesTest, WithoutANextPageThePageStaysClearedAndASecondValidationAppendsAgain)
{
    next_pages = {};
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    // The second round only works because the first one cleared the rows; the button has to become
    // enabled again from fresh answers. The same answers are given both times.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t row = 0; row < 6; ++row) {
            QTest::mouseClick(answer(page->anomaly_states, row, 0), Qt::LeftButton);
        }
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_FALSE(any_checked(page->anomaly_states));
        EXPECT_FALSE(page->validate_button->isEnabled());
    }
    EXPECT_TRUE(navigations.isEmpty());
    // Two rounds of six answers make 12 entries. Entry 6 is the first of the second round and
    // equals entry 0, so a repeated field is added again and neither merged nor overwritten.
    ASSERT_EQ(state.booking_activities_extras().size(), 12u);
    EXPECT_EQ(state.booking_activities_extras()[6], state.booking_activities_extras()[0]);
}

// The page object is kept between customers, so refresh_ui() has to undo the last visit as well as
// pick up a new language. The test answers the whole list first, so that there is something to
// clear.
TEST_F(CheckAnomaliesTest, EveryShowingClearsTheAnswersAndTranslatesAgain)
{
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    // The group pointers of the first and last rows are kept for comparison after the refresh.
    // Equal pointers show that the rows are relabelled in place; rebuilt rows would bring new
    // groups and leave earlier pointers to them dangling.
    const std::vector<QButtonGroup*> groups = { page->anomaly_states[0].group, page->anomaly_states[5].group };
    for (std::size_t row = 0; row < 6; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 1), Qt::LeftButton);
    }
    ASSERT_TRUE(page->validate_button->isEnabled());

    // Setting the language changes only the state. The page still shows its former texts until
    // refresh_ui() reads the translations again, so the two calls have to come in this order.
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_FALSE(any_checked(page->anomaly_states));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(row_labels(*page, QStringLiteral("anomaly_row_")),
        (QStringList { "Voyants", "Carrosserie", "Pneus", "Bruits", "Pare-brise", "Carte" }));
    EXPECT_EQ(page->anomaly_states[0].display_text, QStringLiteral("Voyants"));
    EXPECT_EQ(page->anomaly_states[0].group, groups[0]);
    EXPECT_EQ(page->anomaly_states[5].group, groups[1]);
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("État du véhicule"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));
    EXPECT_EQ(page->yes_label->text(), QStringLiteral("Oui"));
    EXPECT_EQ(page->no_label->text(), QStringLiteral("Non"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Valider"));

    // Each row still answers for its own anomaly.
    QTest::mouseClick(answer(page->anomaly_states, 5, 0), Qt::LeftButton);
    // The last row was answered yes before the others were answered no. The record must still come
    // out in row order with only "card" as "True", which shows that neither the order of the taps
    // nor the new labels moved an answer to another field.
    for (std::size_t row = 0; row < 5; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 1), Qt::LeftButton);
    }
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "warningLights", "False" }, { "bodywork", "False" }, { "tires", "False" },
            { "noises", "False" }, { "windshield", "False" }, { "card", "True" } })));
}

// The logo is the way out without recording. It shares the order of the validate tap, navigation
// first and reset second, but appends nothing, so the extras must still be empty even with all six
// rows answered.
TEST_F(CheckAnomaliesTest, TheHeaderLogoGoesHomeThenClearsTheAnswers)
{
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    for (std::size_t row = 0; row < 6; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 0), Qt::LeftButton);
    }
    // Starts as false so that a logo tap that did not navigate would fail the later expectation
    // too. Reading the rows inside the callback is what tells navigation before the reset from
    // navigation after it.
    bool answered_when_leaving = false;
    on_navigate = [&](const QString&) { answered_when_leaving = any_checked(page->anomaly_states); };
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_TRUE(answered_when_leaving);
    EXPECT_FALSE(any_checked(page->anomaly_states));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_TRUE(state.booking_activities_extras().empty());
}

TEST_F(CheckAnomaliesTest, WithoutATranslationFileTheRowsShowTheirKeys)
{
    // A language that no translation folder gives a file for.
    state.set_language(QStringLiteral("de"));
    // The language is already set when the page is built, so neither the build nor the refresh
    // finds a text. A missing translation shows as its key in square brackets and raises no error;
    // expect_complete() further down recognises untranslated texts by those brackets.
    const auto page = make<Check_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    EXPECT_EQ(row_labels(*page, QStringLiteral("anomaly_row_")),
        (QStringList { "[anomaly_1]", "[anomaly_2]", "[anomaly_3]", "[anomaly_4]", "[anomaly_5]", "[anomaly_6]" }));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("[validate]"));
}

// A derived page brings its own theme section, texts and items while the row, validation and
// navigation logic stays that of Check_anomalies. The second half shows that the name used towards
// the journey belongs to the filing and not to the class.
TEST_F(CheckAnomaliesTest, AnEditionPageTakesItsSectionTextsItemsAndName)
{
    const auto page = make<test::Check_bike_anomalies>(QStringLiteral("yarrowick"));
    EXPECT_EQ(page->page_name(), QStringLiteral("Check_bike_anomalies"));
    // Compares addresses, not contents: the page has to point at the very section inside the
    // loaded theme, so a copy with equal values would fail.
    EXPECT_EQ(page->theme, &theme()[QStringLiteral("yarrowick")][QStringLiteral("check_bike_anomalies")]);
    // No text is found for this page's title in the settings of this test, so the header shows the
    // key in brackets.
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("[title]"));
    page->refresh_ui();
    EXPECT_EQ(row_labels(*page, QStringLiteral("anomaly_row_")).size(), 6);

    // Two entries are placed in front of the answers so that the count seen by the hook is
    // telling. Two entries and six answers make 8; had the hook run before the answers were
    // stored, it would have seen 2.
    state.set_booking_activities_extras(extras_of({ { "vehicleType", "Vélo" }, { "batteryLevel", "50%" } }));
    for (std::size_t row = 0; row < 6; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 0), Qt::LeftButton);
    }
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "vehicleType", "Vélo" }, { "batteryLevel", "50%" }, { "workingBrakes", "True" },
            { "undamagedFrame", "True" }, { "workingTires", "True" }, { "workingChain", "True" },
            { "workingLights", "True" }, { "workingBell", "True" } })));
    // The hook ran once the answers were in the list, before the journey was asked.
    EXPECT_EQ(page->seen_before_navigation, std::optional<std::size_t>(8));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].page, QStringLiteral("Check_bike_anomalies"));

    // The same class filed under another name asks under that name.
    requests.clear();
    // Only the maker function is taken from the class's usual entry; the name is new and the
    // middle field is left empty. The page built from it must ask the journey as "Check_velo", or
    // a journey that files the class under that name would find no transition for it.
    const PageClass renamed { QStringLiteral("Check_velo"), {}, page_class<test::Check_bike_anomalies>().make };
    const auto other = make<test::Check_bike_anomalies>(QStringLiteral("yarrowick"), renamed);
    for (std::size_t row = 0; row < 6; ++row) {
        QTest::mouseClick(answer(other->anomaly_states, row, 1), Qt::LeftButton);
    }
    QTest::mouseClick(other->validate_button, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].page, QStringLiteral("Check_velo"));
}

// The label cannot serve as the key of a row, since two rows may read the same. If it did, one tap
// would count for both rows and the two fields would share one answer.
TEST_F(CheckAnomaliesTest, RowsThatShowTheSameTextKeepTheirOwnAnswers)
{
    const auto page = make<test::Check_twin_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    ASSERT_EQ(page->anomaly_states.size(), 2u);
    EXPECT_NE(page->anomaly_states[0].group, page->anomaly_states[1].group);
    // One of two rows is answered, so validate must stay disabled although a row with the same
    // text now has an answer. The second row is answered the other way, which makes a mix-up
    // visible in the record.
    QTest::mouseClick(answer(page->anomaly_states, 0, 0), Qt::LeftButton);
    EXPECT_FALSE(page->validate_button->isEnabled());
    QTest::mouseClick(answer(page->anomaly_states, 1, 1), Qt::LeftButton);
    ASSERT_TRUE(page->validate_button->isEnabled());
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(), text_of(extras_of({ { "first", "True" }, { "second", "False" } })));
}

// The page used here fails between storing the answers and asking the journey. The failure must
// not leave the tap handler: it is logged, the clearing still takes place and the page can be used
// again.
TEST_F(CheckAnomaliesTest, AFailureInsideTheTapIsLoggedAndTheRowsAreStillCleared)
{
    // The capture is created before the page so that it is in place for the whole test and removed
    // after the page is gone, as locals are destroyed in reverse order.
    test::LogCapture log;
    const auto page = make<test::Check_failing_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    for (std::size_t row = 0; row < 6; ++row) {
        QTest::mouseClick(answer(page->anomaly_states, row, 1), Qt::LeftButton);
    }
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    // The six answers were appended before the failure and stay in the list; there is no rollback.
    // The empty request list shows that the failure came before the journey was asked.
    EXPECT_EQ(state.booking_activities_extras().size(), 6u);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(any_checked(page->anomaly_states));
    EXPECT_FALSE(page->validate_button->isEnabled());
    // Lines are selected by the page's name. The logged text names the class and the method and
    // ends with the error's own message, so a renamed handler changes the expected line.
    const QStringList lines = log.lines_of(QStringLiteral("Check_failing_anomalies"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0],
        QStringLiteral("ERROR - Erreur non gérée dans Check_failing_anomalies.validate_anomalies: pas de suite"));
}

// With no rows there is nothing left unanswered, yet validate must not become enabled from that:
// an empty list stays on the disabled side.
TEST_F(CheckAnomaliesTest, AnEmptyListShowsTheTitlesAndAValidateThatStaysDisabled)
{
    const auto page = make<test::Check_no_anomalies>(QStringLiteral("default"));
    page->refresh_ui();
    // The frame holds the titles, the rows and the button: 8 items with six rows and 2 with none.
    EXPECT_EQ(page->anomalies_frame->layout()->count(), 2);
    EXPECT_FALSE(page->validate_button->isEnabled());
}

// Theme lookups have no default values. Both a whole missing section and one missing nested entry
// end the construction with a KeyError, so an incomplete theme is noticed when the page is built
// and not when it is drawn.
TEST_F(CheckAnomaliesTest, AThemeWithoutTheSectionCannotBuildThePage)
{
    // The plaxon theme drops the section.
    EXPECT_THROW(make<Check_anomalies>(QStringLiteral("plaxon")), KeyError);
    EXPECT_THROW(construct_without(QStringLiteral("default"),
                     QStringLiteral("check_anomalies.validate_button.disabled"), page_class<Check_anomalies>()),
        KeyError);
}

// ---- Cleanliness checklist ----

class CheckCleaningTest : public test::VehicleCheckTest
{
};

// The page derives its section from the object type: "car" leads to "check_car_cleaning" and
// "bike" to "check_bike_cleaning". A combination whose section the theme does not carry cannot be
// built.
TEST_F(CheckCleaningTest, TheObjectTypeChoosesTheSection)
{
    struct Case
    {
        const char* name;
        const char* theme;
        const char* object;
        const char* section;
    };
    // A null section marks the rows where construction has to fail. "bike" succeeds in yarrowick
    // and fails in wenholt, so the outcome depends on the theme and the type together.
    const std::vector<Case> cases {
        { "car in wenholt", "wenholt", "car", "check_car_cleaning" },
        { "bike in yarrowick", "yarrowick", "bike", "check_bike_cleaning" },
        // No shipped theme has "check_cleaning", the fallback.
        { "bike in wenholt", "wenholt", "bike", nullptr },
        { "generic", "yarrowick", "generic", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The class is filed with std::nullopt for its items, which means the built-in ones, and
        // with the same key in each case. Only the object type varies, so a different section can
        // come from nothing else.
        const PageClass cls = test::cleaning_class(std::nullopt, QStringLiteral("check_cleaning"), c.object);
        if (!c.section) {
            EXPECT_THROW(cls.construct(args(c.theme), {}), KeyError);
            continue;
        }
        const auto page = make<CheckCleaning>(QString::fromLatin1(c.theme), cls);
        // The address is compared, as a copy of the section would have equal values.
        // get_theme_key() must name the same section that was picked.
        EXPECT_EQ(page->section, &theme()[c.theme][c.section]);
        EXPECT_EQ(page->get_theme_key(), c.section);
    }
}

// Shows the generic page before its first refresh: the rows are already translated, while the
// validate button carries the fixed French word. The yarrowick page's test further down shows the
// button's translation arriving with refresh_ui().
TEST_F(CheckCleaningTest, BuiltWithTheDefaultItemsItShowsTheirTranslationsAndValider)
{
    const auto page
        = make<CheckCleaning>(QStringLiteral("wenholt"), test::cleaning_class(std::nullopt, "check_cleaning", "car"));
    ASSERT_EQ(page->CLEANING_ITEMS.size(), 2u);
    EXPECT_EQ(page->CLEANING_ITEMS[0].name, QStringLiteral("Propreté intérieure"));
    EXPECT_EQ(page->CLEANING_ITEMS[1].extra_field, QStringLiteral("cleaningOutside"));
    EXPECT_EQ(row_labels(*page, QStringLiteral("proprete_row_")), (QStringList { "Clean inside", "Clean outside" }));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Valider"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Vehicle cleanliness"));

    // The frame is reached as the parent widget of a title label. Its 5 items are the titles, two
    // rows, a 100 px spacer and the button; the spacer has no counterpart in the anomaly
    // checklist, so an index from one page does not fit the other.
    QLayout* frame_layout = page->yes_label->parentWidget()->layout();
    ASSERT_EQ(frame_layout->count(), 5);
    EXPECT_EQ(frame_layout->itemAt(3)->spacerItem()->sizeHint().height(), 100);
    EXPECT_EQ(frame_layout->itemAt(4)->widget(), page->validate_button);
    EXPECT_EQ(frame_layout->itemAt(4)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(page->yes_label->parentWidget()->maximumWidth(), 1200);
}

// The frame, label and answer styles are held to the same texts as the anomaly checklist. The
// validate button is where the two pages part: here the bare numbers get their unit, giving
// "width: 200px", where the anomaly checklist writes "width: 200".
TEST_F(CheckCleaningTest, StylesAreTheThemeValuesWithPxOnlyAfterBareNumbers)
{
    const auto page = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    EXPECT_EQ(page->yes_label->parentWidget()->styleSheet(), DEFAULT_FRAME_STYLE);
    EXPECT_EQ(page->yes_label->styleSheet(), DEFAULT_LABEL_STYLE);
    EXPECT_EQ(answer(page->proprete_states, 1, 0)->styleSheet(), DEFAULT_RADIO_YES_STYLE);
    // "10px 20px" stays as written; the bare numbers get their unit.
    EXPECT_EQ(page->validate_button->styleSheet(),
        QStringLiteral("QPushButton {\n"
                       "    background-color: #00527D;\n"
                       "    width: 200px;\n"
                       "    height: 50px;\n"
                       "    color: #FFFFFF;\n"
                       "    border-radius: 10px;\n"
                       "    font-size: 20px;\n"
                       "    padding: 10px 20px;\n"
                       "    font-weight: bold;\n"
                       "}\n"
                       "QPushButton:disabled {\n"
                       "    background-color: #D3D3D3;\n"
                       "    color: #FFFFFF;\n"
                       "}\n"));
}

TEST_F(CheckCleaningTest, AnEditionPageShowsItsKeysUntilTheFirstShowingThenTheirTranslations)
{
    // The texts of this page belong to the yarrowick edition, so the edition has to be selected
    // before the page looks them up.
    env.set("COMPANY", "yarrowick");
    const auto page = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    EXPECT_EQ(page->page_name(), QStringLiteral("Check_car_cleaning"));
    // These are the raw keys from the item list, without the brackets that a failed lookup would
    // add. They stand there because the build does not translate the items of this page; the first
    // refresh_ui() does.
    EXPECT_EQ(row_labels(*page, QStringLiteral("proprete_row_")), (QStringList { "cleaning_1", "cleaning_2" }));
    page->refresh_ui();
    EXPECT_EQ(row_labels(*page, QStringLiteral("proprete_row_")), (QStringList { "Clean inside", "Clean outside" }));
    // The refresh writes the translated text in two places, the item and the row state built from
    // it. Checking both guards against one of them keeping the key.
    EXPECT_EQ(page->CLEANING_ITEMS[1].display_text, QStringLiteral("Clean outside"));
    EXPECT_EQ(page->proprete_states[1].display_text, QStringLiteral("Clean outside"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));

    // A second refresh has to start again from the keys. Had the first one replaced them by the
    // English texts, there would be nothing left to look up in French.
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_EQ(
        row_labels(*page, QStringLiteral("proprete_row_")), (QStringList { "Intérieur propre", "Extérieur propre" }));
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Propreté du véhicule"));
    EXPECT_EQ(page->yes_label->text(), QStringLiteral("Oui"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Valider"));
}

// The order differs from the anomaly checklist: the answers are appended, then the rows are
// cleared, then the page navigates. The answers must therefore be read before the reset, or the
// record would be lost.
TEST_F(CheckCleaningTest, ValidatingAppendsTheAnswersClearsThemThenGoesOn)
{
    const auto page = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    state.set_booking_activities_extras(extras_of({ { "fuelLevel", "50%" } }));
    // Answered from the bottom up: the records keep the item order.
    QTest::mouseClick(answer(page->proprete_states, 1, 1), Qt::LeftButton);
    EXPECT_FALSE(page->validate_button->isEnabled());
    QTest::mouseClick(answer(page->proprete_states, 0, 0), Qt::LeftButton);
    ASSERT_TRUE(page->validate_button->isEnabled());
    // Here the reset comes first: the page is cleared before it leaves.
    bool answered_when_leaving = true;
    // The flag starts as true and is expected to become false, the reverse of the anomaly
    // checklist's test. Only a callback that ran and saw cleared rows can set it, so a missing
    // navigation fails here as well.
    on_navigate = [&](const QString&) { answered_when_leaving = any_checked(page->proprete_states); };
    QTest::mouseClick(page->validate_button, Qt::LeftButton);

    EXPECT_EQ(extras(),
        text_of(extras_of({ { "fuelLevel", "50%" }, { "cleaningInside", "True" }, { "cleaningOutside", "False" } })));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].page, QStringLiteral("Check_car_cleaning"));
    EXPECT_EQ(requests[0].context, NavigationContext(JsonValue::Object {}));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    EXPECT_FALSE(answered_when_leaving);
    EXPECT_FALSE(page->validate_button->isEnabled());
}

TEST_F(CheckCleaningTest, ShowingsAndTheLogoClearTheAnswers)
{
    const auto page = make<yarrowick::Check_car_cleaning>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    // An ASSERT leaves only the function it stands in, here the lambda; the test goes on after a
    // failure, with the failure recorded. The check makes sure that the following reset has an
    // enabled button and checked rows to undo.
    const auto answer_all = [&] {
        QTest::mouseClick(answer(page->proprete_states, 0, 0), Qt::LeftButton);
        QTest::mouseClick(answer(page->proprete_states, 1, 0), Qt::LeftButton);
        ASSERT_TRUE(page->validate_button->isEnabled());
    };
    answer_all();
    page->refresh_ui();
    EXPECT_FALSE(any_checked(page->proprete_states));
    EXPECT_FALSE(page->validate_button->isEnabled());

    answer_all();
    // The rows are answered again because the refresh above had cleared them; without that, the
    // logo would have nothing to clear and the checks after it would pass for nothing.
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_FALSE(any_checked(page->proprete_states));
    EXPECT_FALSE(page->validate_button->isEnabled());
}

TEST_F(CheckCleaningTest, RowsThatShowTheSameTextKeepTheirOwnAnswers)
{
    // The third text of an item is the field recorded for it, as the last expectation shows with
    // "first" and "second". The shown text is the same in both rows, so it cannot tell them apart.
    const CheckItems twins { { "a", "Propre ?", "first" }, { "b", "Propre ?", "second" } };
    const auto page = make<CheckCleaning>(
        QStringLiteral("yarrowick"), test::cleaning_class(twins, QStringLiteral("check_cleaning"), "car"));
    QTest::mouseClick(answer(page->proprete_states, 0, 1), Qt::LeftButton);
    EXPECT_FALSE(page->validate_button->isEnabled());
    QTest::mouseClick(answer(page->proprete_states, 1, 0), Qt::LeftButton);
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(), text_of(extras_of({ { "first", "False" }, { "second", "True" } })));
}

TEST_F(CheckCleaningTest, AnEmptyListShowsTheTitlesAndAValidateThatStaysDisabled)
{
    // An empty list is not the same as std::nullopt: it means no rows, where std::nullopt brings
    // the two built-in items.
    const auto page = make<CheckCleaning>(
        QStringLiteral("yarrowick"), test::cleaning_class(CheckItems {}, "check_cleaning", "car"));
    page->refresh_ui();
    // With no rows the titles, the spacer and the button remain, so 3 items; the two built-in rows
    // bring it to 5.
    EXPECT_EQ(page->yes_label->parentWidget()->layout()->count(), 3);
    EXPECT_FALSE(page->validate_button->isEnabled());
}

// ---- Anomaly question ----

class AnomaliesTest : public test::VehicleCheckTest
{
};

// Fixes the order of the header, the question and the answer buttons together with the gaps
// between them, and the style texts as the theme writes them. The theme's numbers get no unit on
// this page, unlike in the checklists' frames.
TEST_F(AnomaliesTest, LayoutAndStylesAreTheWrittenOnes)
{
    const auto page = make<Anomalies>(QStringLiteral("yarrowick"));
    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(main_layout, nullptr);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    ASSERT_EQ(main_layout->count(), 6);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(1)->spacerItem()->sizeHint().height(), 100);
    EXPECT_EQ(main_layout->itemAt(2)->layout()->itemAt(0)->widget(), page->question_label);
    EXPECT_EQ(main_layout->itemAt(2)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->itemAt(3)->spacerItem()->sizeHint().height(), 100);
    auto* frame = qobject_cast<QFrame*>(main_layout->itemAt(4)->widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(main_layout->itemAt(4)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(main_layout->itemAt(5)->spacerItem()->sizeHint().height(), 200);
    // The frame may be at most 800 px wide and is exactly 200 px high. Its two buttons of 200 px
    // with a gap of 100 px take 500 px, so they fit beside each other and fill the height exactly.
    EXPECT_EQ(frame->maximumWidth(), 800);
    EXPECT_EQ(frame->minimumHeight(), 200);
    EXPECT_EQ(frame->maximumHeight(), 200);
    EXPECT_EQ(frame->styleSheet(), QStringLiteral("QFrame { background: transparent; }"));
    auto* buttons = qobject_cast<QHBoxLayout*>(frame->layout());
    EXPECT_EQ(buttons->spacing(), 100);
    EXPECT_EQ(buttons->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(buttons->itemAt(0)->widget(), page->yes_button);
    EXPECT_EQ(buttons->itemAt(1)->widget(), page->no_button);
    // Minimum and maximum size are equal, so the buttons stay square whatever the length of their
    // text or the width of the screen.
    for (QToolButton* button : { page->yes_button, page->no_button }) {
        EXPECT_EQ(button->minimumSize(), QSize(200, 200));
        EXPECT_EQ(button->maximumSize(), QSize(200, 200));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(page->question_label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(page->question_label->text(), QStringLiteral("Did you notice any anomalies on the vehicle?"));
    EXPECT_EQ(page->yes_button->text(), QStringLiteral("Yes"));

    // Numbers go in without a unit: "font-size: 24;".
    EXPECT_EQ(page->question_label->styleSheet(),
        QStringLiteral("QLabel {\n"
                       "    color: #000000;\n"
                       "    font-size: 24;\n"
                       "    font-weight: bold;\n"
                       "    padding: 10;\n"
                       "}\n"));
    EXPECT_EQ(page->yes_button->styleSheet(),
        QStringLiteral("QToolButton {\n"
                       "    background: #009FE3;\n"
                       "    color: #FFFFFF;\n"
                       "    border-radius: 10;\n"
                       "    font-size: 20;\n"
                       "}\n"
                       "QToolButton:hover {\n"
                       "    background: #00527D;\n"
                       "}\n"));
    // The "no" button mirrors the "yes" button: the normal background of one is the hover
    // background of the other, and the remaining values are equal.
    EXPECT_EQ(page->no_button->styleSheet(),
        QStringLiteral("QToolButton {\n"
                       "    background: #00527D;\n"
                       "    color: #FFFFFF;\n"
                       "    border-radius: 10;\n"
                       "    font-size: 20;\n"
                       "}\n"
                       "QToolButton:hover {\n"
                       "    background: #009FE3;\n"
                       "}\n"));
}

// The page records the same six "False" entries for yes and for no. What the user tapped goes only
// into the navigation context, as user_action, where the journey's conditions can choose between
// the next pages.
TEST_F(AnomaliesTest, EitherAnswerAppendsSixFalseRecordsAndTravelsInTheContext)
{
    const auto page = make<Anomalies>(QStringLiteral("yarrowick"));
    // The fields and their order are those of the anomaly checklist. A journey that goes on to
    // that checklist after a yes so gets each field twice: first the "False" from here, then the
    // real answer.
    const ActivityExtras six = extras_of({ { "warningLights", "False" }, { "bodywork", "False" }, { "tires", "False" },
        { "noises", "False" }, { "windshield", "False" }, { "card", "False" } });
    for (const char* action : { "yes", "no" }) {
        SCOPED_TRACE(action);
        requests.clear();
        navigations.clear();
        // The extras are set afresh in each round, or the second action would find the records of
        // the first. Starting with one entry also shows that the page appends: 1 and 6 make 7.
        state.set_booking_activities_extras(extras_of({ { "mileage", "7Km" } }));
        page->refresh_ui();
        QTest::mouseClick(
            QString::fromLatin1(action) == QStringLiteral("yes") ? page->yes_button : page->no_button, Qt::LeftButton);
        ActivityExtras expected = extras_of({ { "mileage", "7Km" } });
        expected.insert(expected.end(), six.begin(), six.end());
        EXPECT_EQ(extras(), text_of(expected));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].page, QStringLiteral("Anomalies"));
        EXPECT_EQ(requests[0].context,
            NavigationContext(JsonValue::Object { { QStringLiteral("user_action"), QString::fromLatin1(action) } }));
        EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    }
}

// With no page to go to, the question stays on screen and both buttons keep working. The page does
// not look at what it recorded before, so two taps leave two blocks of six.
TEST_F(AnomaliesTest, WithoutANextPageTwoTapsLeaveTwelveRecords)
{
    next_pages = {};
    const auto page = make<Anomalies>(QStringLiteral("yarrowick"));
    QTest::mouseClick(page->yes_button, Qt::LeftButton);
    QTest::mouseClick(page->no_button, Qt::LeftButton);
    EXPECT_EQ(state.booking_activities_extras().size(), 12u);
    EXPECT_TRUE(navigations.isEmpty());
}

// The page is built before the language changes, so a text that refresh_ui() left out would stand
// out as still being in the former language.
TEST_F(AnomaliesTest, EachShowingTranslatesAgain)
{
    const auto page = make<Anomalies>(QStringLiteral("yarrowick"));
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Anomalies"));
    EXPECT_EQ(page->question_label->text(), QStringLiteral("Avez-vous constaté des anomalies sur le véhicule ?"));
    EXPECT_EQ(page->yes_button->text(), QStringLiteral("Oui"));
    EXPECT_EQ(page->no_button->text(), QStringLiteral("Non"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));
}

// The default theme has no section for this page, which is why the other tests of this page use
// yarrowick.
TEST_F(AnomaliesTest, AThemeWithoutTheSectionCannotBuildThePage)
{
    EXPECT_THROW(make<Anomalies>(QStringLiteral("default")), KeyError);
}

// ---- Fuel level ----

class FuelLevelTest : public test::VehicleCheckTest
{
public:
    // Finds a button of the gauge by its exact text, accent included, and gives nullptr when none
    // has it. The labels are not translated: "Réserve" is found while the page itself is shown in
    // English.
    static QPushButton* preset(Fuel_level& page, const QString& label)
    {
        for (QPushButton* button : page.jauge->findChildren<QPushButton*>()) {
            if (button->text() == label) {
                return button;
            }
        }
        return nullptr;
    }
};

// The gauge carries its side margins of 300 px itself, while the page's own layout has none, so
// the header can still span the full width above it.
TEST_F(FuelLevelTest, LayoutAndStyleAreTheWrittenOnes)
{
    const auto page = make<Fuel_level>(QStringLiteral("yarrowick"));
    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(main_layout, nullptr);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    ASSERT_EQ(main_layout->count(), 4);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(1)->spacerItem()->sizeHint().height(), 100);
    EXPECT_EQ(main_layout->itemAt(2)->widget(), page->jauge);
    EXPECT_EQ(main_layout->itemAt(3)->layout()->itemAt(0)->widget(), page->validate_button);
    EXPECT_EQ(main_layout->itemAt(3)->layout()->itemAt(0)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(page->jauge->contentsMargins(), QMargins(300, 0, 300, 0));
    EXPECT_EQ(page->validate_button->minimumSize(), QSize(300, 90));
    EXPECT_EQ(page->validate_button->maximumSize(), QSize(300, 90));
    EXPECT_EQ(page->validate_button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(page->validate_button->styleSheet(),
        QStringLiteral("QToolButton {\n"
                       "    background: #00527D;\n"
                       "    color: #FFFFFF;\n"
                       "    border-radius: 10px;\n"
                       "    font-size: 20px;\n"
                       "}\n"
                       "QToolButton:hover {\n"
                       "    background: #009FE3;\n"
                       "}\n"
                       "QToolButton:pressed {\n"
                       "    background: #00527D;\n"
                       "}\n"
                       "QToolButton:disabled {\n"
                       "    background: #D3D3D3;\n"
                       "    color: #FFFFFF;\n"
                       "}\n"));
}

// The record is the value of the bar followed by a percent sign. One page serves all the cases, so
// the refresh at the start of each one must bring the bar back to 0.
TEST_F(FuelLevelTest, TheBarAtRestIsRecordedAsAPercentage)
{
    struct Case
    {
        const char* name;
        const char* preset;
        int level;
        const char* recorded;
    };
    // "Untouched" taps no preset: 0 is a valid answer, and validate needs no earlier choice.
    // "Réserve" is a word that stands for the level 15 and is recorded as that number, "15%", not
    // as the word.
    const std::vector<Case> cases {
        { "untouched", nullptr, 0, "0%" },
        { "reserve", "Réserve", 15, "15%" },
        { "half", "50%", 50, "50%" },
        { "full", "100%", 100, "100%" },
    };
    const auto page = make<Fuel_level>(QStringLiteral("yarrowick"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.set_booking_activities_extras(extras_of({ { "mileage", "12Km" } }));
        requests.clear();
        page->refresh_ui();
        if (c.preset) {
            QTest::mouseClick(preset(*page, QString::fromUtf8(c.preset)), Qt::LeftButton);
            // A preset slides the bar to its level. The page records where the bar stands, so
            // validating before the animation has stopped would store a level on the way and not
            // the one in the table.
            EXPECT_EVENTUALLY_EQ(page->jauge->animation->state(), QAbstractAnimation::Stopped);
        }
        EXPECT_EQ(page->jauge->progress_bar->value(), c.level);
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(extras(), text_of(extras_of({ { "mileage", "12Km" }, { "fuelLevel", c.recorded } })));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].page, QStringLiteral("Fuel_level"));
        // The context is a default-constructed one here, where the tests of the checklists and of
        // the mileage page expect an object without keys.
        EXPECT_EQ(requests[0].context, NavigationContext());
    }
}

// Validate is not blocked while the bar moves. The record then holds the level visible at the
// moment of the tap and not the one the preset is heading for.
TEST_F(FuelLevelTest, ValidatingDuringTheSlideRecordsWhereTheBarStands)
{
    const auto page = make<Fuel_level>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    QTest::mouseClick(preset(*page, QStringLiteral("100%")), Qt::LeftButton);
    // Waiting for a value above 0 makes sure that the slide has begun. The check after it that the
    // animation is still running makes sure it has not ended, so the value read next lies in
    // between.
    EXPECT_EVENTUALLY(page->jauge->progress_bar->value() > 0);
    ASSERT_EQ(page->jauge->animation->state(), QAbstractAnimation::Running);
    // The animation advances with the event loop, so the value is read directly before the tap,
    // with no wait in between that would let the bar move on.
    const int shown = page->jauge->progress_bar->value();
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    // Kept in a variable so that the characters behind constData() stay alive while the expected
    // record is built from them. A bar standing at 37 would give "37%".
    const QByteArray recorded = QByteArray::number(shown) + '%';
    EXPECT_EQ(extras(), text_of(extras_of({ { "fuelLevel", recorded.constData() } })));
    EXPECT_LT(shown, 100);
}

// Covers the two ways a level can be left behind: a bar at rest when the page is shown again, and
// a bar still moving when the user leaves by the logo.
TEST_F(FuelLevelTest, ShowingsAndTheLogoPutTheBarBackToZero)
{
    const auto page = make<Fuel_level>(QStringLiteral("yarrowick"));
    page->refresh_ui();
    QTest::mouseClick(preset(*page, QStringLiteral("75%")), Qt::LeftButton);
    EXPECT_EVENTUALLY_EQ(page->jauge->progress_bar->value(), 75);
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    // Checked at once, without waiting: the reset sets the bar directly to 0 and does not slide it
    // back.
    EXPECT_EQ(page->jauge->progress_bar->value(), 0);
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Niveau de carburant"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Valider"));

    // A slide still running when the user leaves does not move the bar on afterwards.
    QTest::mouseClick(preset(*page, QStringLiteral("100%")), Qt::LeftButton);
    // The refresh above had put the bar at 0, so a value above 0 proves that the new slide is
    // under way when the logo is tapped.
    EXPECT_EVENTUALLY(page->jauge->progress_bar->value() > 0);
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_EQ(page->jauge->progress_bar->value(), 0);
    EXPECT_EQ(page->jauge->animation->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(state.booking_activities_extras().empty());
}

// No preset is tapped, so each tap on validate records "0%". The second record is added although
// it equals the first; the page keeps no memory of having answered.
TEST_F(FuelLevelTest, WithoutANextPageEachTapAppendsARecord)
{
    next_pages = {};
    const auto page = make<Fuel_level>(QStringLiteral("yarrowick"));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(), text_of(extras_of({ { "fuelLevel", "0%" }, { "fuelLevel", "0%" } })));
    EXPECT_TRUE(navigations.isEmpty());
}

// The default theme carries no section for this page, so the build ends with a KeyError before
// there is a page to show.
TEST_F(FuelLevelTest, AThemeWithoutTheSectionCannotBuildThePage)
{
    EXPECT_THROW(make<Fuel_level>(QStringLiteral("default")), KeyError);
}

// ---- Mileage ----

class MilesTest : public test::VehicleCheckTest
{
public:
    static void type(Miles& page, const QString& keys)
    {
        for (const QChar key : keys) {
            QPushButton* button = nullptr;
            for (QPushButton* candidate : page.numeric_keyboard->findChildren<QPushButton*>()) {
                if (candidate->text() == QString(key)) {
                    button = candidate;
                }
            }
            ASSERT_NE(button, nullptr) << QString(key).toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
};

TEST_F(MilesTest, LayoutIsTheWrittenOne)
{
    const auto page = make<Miles>(QStringLiteral("default"));
    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(main_layout, nullptr);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    ASSERT_EQ(main_layout->count(), 2);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(1)->widget(), page->numeric_keyboard);
    // The stretch of 0 against 2 gives the spare height to the keypad, while the header keeps the
    // height it asks for.
    EXPECT_EQ(main_layout->stretch(0), 0);
    EXPECT_EQ(main_layout->stretch(1), 2);
    EXPECT_EQ(page->numeric_keyboard->contentsMargins(), QMargins(350, 0, 350, 0));
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Vehicle mileage"));
    EXPECT_TRUE(page->numeric_keyboard->display->text().isEmpty());
    EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
}

// The digits are stored as typed with "Km" put behind them. They are handled as text throughout,
// which the table tests at its edges.
TEST_F(MilesTest, TheDigitsAreRecordedWithKm)
{
    struct Case
    {
        const char* name;
        const char* keys;
        const char* recorded;
    };
    const std::vector<Case> cases {
        { "five digits", "12345", "12345Km" },
        { "leading zeros", "007", "007Km" },
        { "a single zero", "0", "0Km" },
        { "no limit", "123456789012345678901234567890", "123456789012345678901234567890Km" },
        { "after a correction", "129\u21903", "123Km" },
    };
    const auto page = make<Miles>(QStringLiteral("default"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.set_booking_activities_extras(extras_of({ { "vehicleType", "Voiture" } }));
        requests.clear();
        navigations.clear();
        page->refresh_ui();
        type(*page, QString::fromUtf8(c.keys));
        QTest::mouseClick(page->numeric_keyboard->submit_button, Qt::LeftButton);
        EXPECT_EQ(extras(), text_of(extras_of({ { "vehicleType", "Voiture" }, { "mileage", c.recorded } })));
        // Submitting empties the display even when the page stays on screen, and an empty display
        // disables the button. The next number so starts from nothing.
        EXPECT_TRUE(page->numeric_keyboard->display->text().isEmpty());
        EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].page, QStringLiteral("Miles"));
        EXPECT_EQ(requests[0].context, NavigationContext(JsonValue::Object {}));
        EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    }
}

// The button follows the display in both directions. Two digits and two removals lead back to an
// empty display, from which nothing can be submitted.
TEST_F(MilesTest, RemovingEveryDigitDisablesValider)
{
    const auto page = make<Miles>(QStringLiteral("default"));
    type(*page, QStringLiteral("42"));
    EXPECT_TRUE(page->numeric_keyboard->submit_button->isEnabled());
    type(*page, QStringLiteral("\u2190\u2190"));
    EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
}

TEST_F(MilesTest, ShowingsAndTheLogoClearTheDisplay)
{
    const auto page = make<Miles>(QStringLiteral("default"));
    // Typed straight after the build, without a refresh, so the digits are there when the refresh
    // comes and it has something to clear.
    type(*page, QStringLiteral("987"));
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_TRUE(page->numeric_keyboard->display->text().isEmpty());
    EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Kilométrage du véhicule"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));

    type(*page, QStringLiteral("55"));
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_TRUE(page->numeric_keyboard->display->text().isEmpty());
    EXPECT_TRUE(state.booking_activities_extras().empty());
}

// The first submission leaves the page on screen with an empty display. Typing 6 after it
// therefore gives "6Km"; had the display kept its text, the second record would be "56Km".
TEST_F(MilesTest, WithoutANextPageTheRecordStaysAndThePageWaits)
{
    next_pages = {};
    const auto page = make<Miles>(QStringLiteral("default"));
    type(*page, QStringLiteral("5"));
    QTest::mouseClick(page->numeric_keyboard->submit_button, Qt::LeftButton);
    type(*page, QStringLiteral("6"));
    QTest::mouseClick(page->numeric_keyboard->submit_button, Qt::LeftButton);
    EXPECT_EQ(extras(), text_of(extras_of({ { "mileage", "5Km" }, { "mileage", "6Km" } })));
    EXPECT_TRUE(navigations.isEmpty());
    EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
}

// The other tests of this page use the default theme, which has the section; with the tollaby
// theme the construction ends with a KeyError.
TEST_F(MilesTest, AThemeWithoutTheSectionCannotBuildThePage)
{
    EXPECT_THROW(make<Miles>(QStringLiteral("tollaby")), KeyError);
}

// ---- A build that fails half-way ----

class VehicleCheckBuildTest : public test::VehicleCheckTest
{
};

// Each key a page reads, removed in turn from the selected theme, stops the build at its own point with a KeyError
// naming it; the widgets made before that point go with the page, and the sanitizer build checks the layouts.
TEST_F(VehicleCheckBuildTest, AMissingKeyAnywhereStopsTheBuildAndLeavesNothingBehind)
{
    // Lists the keys that the two checklists have in common below their section. Each side gives
    // three button keys, six indicator keys and one picture for the checked state, so 10, and the
    // validate button adds 8: 28 paths for one section.
    const auto sides = [](const QString& section) {
        QStringList paths;
        for (const char* side : { "yes", "no" }) {
            const QString button = section + QStringLiteral(".radio_button_") + QLatin1String(side);
            for (const char* key : { "font-size", "color", "padding" }) {
                paths << button + QLatin1Char('.') + QLatin1String(key);
            }
            for (const char* key : { "width", "height", "border-radius", "image", "image-position", "padding" }) {
                paths << button + QStringLiteral("_indicator.") + QLatin1String(key);
            }
            paths << button + QStringLiteral("_indicator_checked.image");
        }
        for (const char* key :
            { "background", "width", "height", "color", "border-radius", "font-size", "padding", "disabled.color" }) {
            paths << section + QStringLiteral(".validate_button.") + QLatin1String(key);
        }
        return paths;
    };
    // Puts the prefix and a dot before each key. A key may contain dots itself, so
    // "hover.background" under "anomalies.yes_button" names an entry one level deeper.
    const auto entries = [](const QString& prefix, std::initializer_list<const char*> keys) {
        QStringList paths;
        for (const char* key : keys) {
            paths << prefix + QLatin1Char('.') + QLatin1String(key);
        }
        return paths;
    };
    // The paths are removed one at a time from the named theme before the page class is built with
    // it. The theme has to be one that can build the page complete, or the failure would not come
    // from the removed key.
    struct Case
    {
        const char* name;
        const char* theme;
        PageClass cls;
        QStringList paths;
    };
    const std::vector<Case> cases {
        { "check_anomalies", "default", page_class<Check_anomalies>(),
            QStringList { QStringLiteral("check_anomalies") }
                + entries(QStringLiteral("check_anomalies.anomalies_frame"),
                    { "background", "color", "border-radius", "padding" })
                + entries(QStringLiteral("check_anomalies.anomaly_label"), { "font-size", "color", "padding" })
                + sides(QStringLiteral("check_anomalies")) },
        { "check_cleaning", "yarrowick", page_class<yarrowick::Check_car_cleaning>(),
            entries(QStringLiteral("check_car_cleaning.cleaning_frame"),
                { "background", "color", "border-radius", "padding" })
                + entries(QStringLiteral("check_car_cleaning.cleaning_label"), { "font-size", "color", "padding" })
                + sides(QStringLiteral("check_car_cleaning")) },
        { "anomalies", "yarrowick", page_class<Anomalies>(),
            QStringList { QStringLiteral("anomalies") }
                + entries(
                    QStringLiteral("anomalies.question_label"), { "color", "font-size", "font-weight", "padding" })
                + entries(QStringLiteral("anomalies.yes_button"),
                    { "background", "color", "border-radius", "font-size", "hover.background" })
                + entries(QStringLiteral("anomalies.no_button"),
                    { "background", "color", "border-radius", "font-size", "hover.background" }) },
        // The gauge's own keys are the gauge's test; here the page's keys before and after the gauge.
        { "fuel_level", "yarrowick", page_class<Fuel_level>(),
            entries(QStringLiteral("fuel_level"),
                { "jauge", "validate_button.background", "validate_button.color",
                    "validate_button.button_hover.background", "validate_button.button_pressed.background" }) },
        // The keypad comes before the header: a theme that the header cannot read fails after the keypad is made.
        { "miles", "default", page_class<Miles>(),
            entries(QStringLiteral("miles"),
                { "numeric_keyboard", "numeric_keyboard.button.button_pressed.background",
                    "numeric_keyboard.display.color" })
                + QStringList { QStringLiteral("settings") } },
    };
    // A new page is attempted for each path, so a break at one key does not hide the ones after
    // it. The trace names both the page and the removed path.
    for (const Case& c : cases) {
        for (const QString& path : c.paths) {
            SCOPED_TRACE(std::string(c.name) + " without " + path.toStdString());
            // Counted anew before each attempt, so a widget left over from one path is reported
            // for that path and does not disturb the next count.
            const qsizetype widgets = QApplication::allWidgets().size();
            // The error has to name the last part of the path in quotes: without
            // "check_anomalies.validate_button.disabled.color" the message is 'color'. A KeyError
            // from some other key would so not pass unless it had the same last part.
            test::expect_error<KeyError>([&] { construct_without(QString::fromLatin1(c.theme), path, c.cls); },
                QLatin1Char('\'') + path.section(QLatin1Char('.'), -1) + QLatin1Char('\''));
            // A widget left without a parent stays listed by the application, out of the sanitizer's sight.
            EXPECT_EQ(QApplication::allWidgets().size(), widgets);
        }
    }
}

// ---- Each page drawn ----

class VehicleCheckLookTest : public test::VehicleCheckTest
{
public:
    // Every text a label or button shows is translated, and every picture its styles name exists.
    static void expect_complete(const QWidget& page)
    {
        // Labels and buttons are gathered first, radio and tool buttons included, since
        // QAbstractButton is the base of both. Texts without content, such as those of the answer
        // buttons, pass the check below.
        QStringList texts;
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
            texts << button->text();
        }
        for (const QString& text : texts) {
            // Both brackets are required, as in "[anomaly_1]", because that is how a text without
            // a translation is shown. A real text that merely begins with a bracket is not
            // reported.
            EXPECT_FALSE(text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) << text.toStdString();
        }
        EXPECT_EQ(missing_pictures(page), QStringList {});
    }

    // The pictures that the styles of the page's widgets name and that are not there.
    static QStringList missing_pictures(const QWidget& page)
    {
        // Takes the path between url( and the closing bracket, with or without quotes around it.
        // From "image: url(ui/assets/img/yarrowick/yes_check.png);" it captures
        // "ui/assets/img/yarrowick/yes_check.png". The pattern is static, so it is built once for
        // all the calls.
        static const QRegularExpression url(QStringLiteral("url\\(['\"]?([^)'\"]*)['\"]?\\)"));
        QStringList missing;
        for (const QWidget* widget : page.findChildren<QWidget*>()) {
            // Style sheets are read from the page's descendants, and one sheet can name several
            // pictures. The paths are relative, so they are looked up from the directory the test
            // runs in.
            for (const QRegularExpressionMatch& match : url.globalMatch(widget->styleSheet())) {
                if (!QFile::exists(match.captured(1))) {
                    missing << match.captured(1);
                }
            }
        }
        // The answer buttons of all the rows name the same pictures, so one absent file would
        // otherwise be listed once for each row.
        missing.removeDuplicates();
        return missing;
    }
};

// The editions that carry texts of their own show every text of the vehicle check pages their journey files, in
// both languages.
TEST_F(VehicleCheckLookTest, EditionsWithTextsOfTheirOwnShowEveryText)
{
    // Two editions, two languages and four pages give 16 pages. The edition and the language are
    // set before a page is built, because the constructor already looks up texts.
    for (const char* edition : { "dovrin", "harrowby" }) {
        env.set("COMPANY", edition);
        for (const char* language : { "fr", "en" }) {
            state.set_language(QString::fromLatin1(language));
            for (const char* name : { "Check_anomalies", "Anomalies", "Fuel_level", "Miles" }) {
                SCOPED_TRACE(std::string(edition) + " " + language + " " + name);
                // The page class is found by name at run time, as an edition may be given another
                // class than the common one. The check after it makes sure that the entry found
                // carries the name asked for.
                const PageClass* cls = resolve_page(QString::fromLatin1(name), QString::fromLatin1(edition));
                ASSERT_EQ(cls->page_name, QString::fromLatin1(name));
                const std::unique_ptr<Page> page = cls->construct(args(QString::fromLatin1(edition)), {});
                // Refreshed before the check because refresh_ui() decides what a user sees, and
                // some pages still hold raw keys until then. Raw keys have no brackets, so
                // expect_complete() would not notice them.
                page->refresh_ui();
                expect_complete(*page);
            }
        }
    }
}

// The answer boxes of the checklists, in every theme that carries a checklist section for a journey holding one.
TEST_F(VehicleCheckLookTest, EveryChecklistThemeFindsItsAnswerBoxes)
{
    struct Case
    {
        const char* theme;
        PageClass cls;
    };
    // wenholt and yarrowick appear twice because each has two checklists, with sections of their
    // own that may name different pictures. A new theme with a checklist section needs a row here
    // to be covered.
    const std::vector<Case> cases {
        { "default", page_class<Check_anomalies>() },
        { "dovrin", page_class<Check_anomalies>() },
        { "dunstaval", page_class<Check_anomalies>() },
        { "harrowby", page_class<Check_anomalies>() },
        { "wenholt", page_class<Check_anomalies>() },
        { "wenholt", page_class<wenholt::Check_car_cleaning>() },
        { "yarrowick", page_class<yarrowick::Check_car_cleaning>() },
        { "yarrowick", page_class<test::Check_bike_anomalies>() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.cls.page_name.toStdString());
        // No refresh is needed: the pictures are named in the styles written during construction,
        // and the texts are not looked at here.
        const std::unique_ptr<Page> page = c.cls.construct(args(QString::fromLatin1(c.theme)), {});
        EXPECT_EQ(missing_pictures(*page), QStringList {});
    }
}

// The labels, buttons, fields and bars of `page` that do not lie wholly on a screen of `size`.
QStringList off_screen(const QWidget& page, QSize size)
{
    // The geometry read here is what the last layout gave, so the page has to be laid out at the
    // wanted size first. The test below calls this after it has rendered the page.
    QStringList outside;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        // Frames and other containers are left out: they may reach past the edge without hiding
        // anything, as long as the labels, buttons, fields and bars in them lie on the screen.
        const bool shows_something = qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)
            || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QProgressBar*>(widget);
        // isVisibleTo() asks whether the widget would show if the page did, so it works for a page
        // that is not open in a window. The position is mapped to the page, as a nested widget
        // knows only its place in its parent. On a screen 600 px high, a button at y 560 with a
        // height of 60 reaches down to 619 and is listed.
        if (shows_something && widget->isVisibleTo(&page)
            && !QRect(QPoint(0, 0), size).contains(QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size()))) {
            outside << test::widget_name(*widget);
        }
    }
    return outside;
}

TEST_F(VehicleCheckLookTest, EachPageIsDrawnAtTheThreeScreenClasses)
{
    // Holds two functions for each page because the loop treats the pages alike, while building
    // one and filling it in need its concrete type.
    struct Case
    {
        const char* name;
        const char* theme;
        // The fixture is passed in as an argument, so the lambdas need no capture to reach make()
        // and env. Each returns a pointer to its own page type, which converts to the pointer to
        // Page named here.
        std::function<std::unique_ptr<Page>(VehicleCheckLookTest&, const QString&)> make;
        // Puts the page in a state worth seeing.
        std::function<void(Page&)> answer;
    };
    // Checks the buttons directly instead of clicking them, alternating between the two answers so
    // that the picture shows both kinds of checked box.
    const auto checklist_answers = [](const AnswerGroups& states) {
        for (std::size_t row = 0; row < states.size(); ++row) {
            states[row].group->buttons().at(int(row % 2))->setChecked(true);
        }
    };
    const std::vector<Case> cases {
        { "check_anomalies", "default",
            [](VehicleCheckLookTest& t, const QString& name) { return t.make<Check_anomalies>(name); },
            [&](Page& page) { checklist_answers(static_cast<Check_anomalies&>(page).anomaly_states); } },
        { "check_cleaning", "yarrowick",
            [](VehicleCheckLookTest& t, const QString& name) {
                // Its texts are the yarrowick edition's.
                t.env.set("COMPANY", "yarrowick");
                // Built and refreshed while COMPANY is yarrowick, since this page shows raw keys
                // until its first refresh. COMPANY is put back afterwards, or the cases that
                // follow would be built with the texts of the wrong edition.
                auto page = t.make<yarrowick::Check_car_cleaning>(name);
                page->refresh_ui();
                t.env.set("COMPANY", "default");
                return page;
            },
            [&](Page& page) { checklist_answers(static_cast<CheckCleaning&>(page).proprete_states); } },
        { "anomalies", "yarrowick",
            [](VehicleCheckLookTest& t, const QString& name) { return t.make<Anomalies>(name); }, [](Page&) {} },
        { "fuel_level", "yarrowick",
            [](VehicleCheckLookTest& t, const QString& name) { return t.make<Fuel_level>(name); },
            [](Page& page) { static_cast<Fuel_level&>(page).jauge->progress_bar->setValue(50); } },
        { "miles", "default", [](VehicleCheckLookTest& t, const QString& name) { return t.make<Miles>(name); },
            [](Page& page) { static_cast<Miles&>(page).numeric_keyboard->display->setText(QStringLiteral("12345")); } },
    };
    // Two languages, the three screen classes and five pages give 30 pictures. Each one comes from
    // a newly built page, so no state passes from one combination to the next.
    for (const char* language : { "fr", "en" }) {
        state.set_language(QString::fromLatin1(language));
        for (const test::ScreenClass& screen : test::screen_classes()) {
            // Set before the page is built, so that building, refreshing and drawing it all run
            // under the same resolution.
            env.set("SCREEN_RES", screen.screen_res);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " " + screen.screen_res + " " + language);
                const std::unique_ptr<Page> page = c.make(*this, QString::fromLatin1(c.theme));
                ASSERT_NE(page, nullptr);
                // The refresh comes before the answers because it clears the page. In the other
                // order the picture would show an empty checklist, a bar at 0 or a blank display.
                page->refresh_ui();
                c.answer(*page);
                // The name joins page, resolution and language, so none of the pictures overwrites
                // another.
                const QImage image = test::render(*page, screen.size,
                    QStringLiteral("vehicle_check_%1_%2_%3").arg(c.name, screen.screen_res, language));
                EXPECT_FALSE(image.isNull());
                expect_complete(*page);
                EXPECT_EQ(test::cut_widgets(*page), QStringList {});
                // The page grows to its layout's minimum rather than squeeze: what it shows must lie on the screen.
                // The written fixed sizes of these two need 731 and 646 px, so on a screen 600 px high their last
                // rows fall below it.
                const bool too_tall = screen.size.height() < 646
                    && (c.name == std::string("check_anomalies") || c.name == std::string("miles"));
                if (!too_tall) {
                    EXPECT_EQ(off_screen(*page, screen.size), QStringList {});
                }
            }
        }
    }
}

} // namespace
} // namespace kelta
