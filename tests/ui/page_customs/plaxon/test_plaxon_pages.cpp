// The plaxon pages built alone: the driving-licence question with its exact styles and its boolean answer, and the
// edition's car anomaly checklist.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "ui/page_customs/plaxon/check_car_anomalies.h"
#include "ui/page_customs/plaxon/driving_licence.h"
#include "ui/shared_components/header.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// These tests build a page, refresh it and read its widgets, or click its buttons and check what
// the shared state and the recorded navigations and requests then hold. The licence style builders
// are called directly and compared as text, without a page. The two pages differ in what an answer
// does: a licence click stores its value and navigates at once, while the checklist stores its
// rows when validated and sends a request.
class PlaxonPagesTest : public test::VehicleCheckTest
{
public:
    void SetUp() override
    {
        test::VehicleCheckTest::SetUp();
        // The company is set after the base set-up, so that set-up cannot overwrite it.
        env.set("COMPANY", "plaxon");
    }
};

TEST_F(PlaxonPagesTest, LicenceStylesAreIndentedRulesOfTheThemeValues)
{
    const ThemeValue& section = theme()["plaxon"]["driving_licence"];
    // The comparison is exact, so the leading newline, the indentation and the sizes without a
    // unit all count; reformatting the template breaks it.
    EXPECT_EQ(plaxon::QUESTION_LABEL_STYLE(section["question_label"]),
        QStringLiteral("\n"
                       "    QLabel {\n"
                       "        color: #000000;\n"
                       "        font-size: 24;\n"
                       "        font-weight: bold;\n"
                       "        padding: 10;\n"
                       "    }\n"));
    // The hover rule must follow the base rule with its own background, #09002E against #202089.
    EXPECT_EQ(plaxon::YES_BUTTON_STYLE(section["yes_button"]),
        QStringLiteral("\n"
                       "    QToolButton {\n"
                       "        background: #202089;\n"
                       "        color: #FFFFFF;\n"
                       "        border-radius: 10;\n"
                       "        font-size: 20;\n"
                       "    }\n"
                       "    QToolButton:hover {\n"
                       "        background: #09002E;\n"
                       "    }\n"));
    // For this button only one declaration is matched, wherever it stands in the style.
    EXPECT_TRUE(plaxon::NO_BUTTON_STYLE(section["no_button"]).contains(QStringLiteral("background: #09002E;\n")));
}

TEST_F(PlaxonPagesTest, EachAnswerAppendsABooleanThenTheFuelLevel)
{
    const auto page = make<plaxon::Driving_licence>(QStringLiteral("plaxon"));
    page->refresh_ui();
    EXPECT_EQ(page->yes_button->minimumSize(), QSize(200, 200));
    EXPECT_EQ(page->yes_button->maximumSize(), QSize(200, 200));
    // The 800 limit belongs to the widget that holds the button, not to the button, which stays at
    // 200 x 200.
    EXPECT_EQ(page->yes_button->parentWidget()->maximumWidth(), 800);
    EXPECT_EQ(page->question_label->text(), QStringLiteral("Do you hold a valid driving licence?"));

    state.set_booking_activities_extras(extras_of({ { "earlier", "kept" } }));
    QTest::mouseClick(page->yes_button, Qt::LeftButton);
    // Answering no on the same page adds a second entry rather than replacing the first:
    // "earlier", then True, then False, three in all.
    QTest::mouseClick(page->no_button, Qt::LeftButton);
    // Booleans, not the texts "True" and "False".
    EXPECT_EQ(extras(),
        QStringLiteral("[{'extra_field': 'earlier', 'value': 'kept'}, {'extra_field': 'drivingLicence', 'value': "
                       "True}, {'extra_field': 'drivingLicence', 'value': False}]"));
    // The size is asserted first because the next line indexes entry 1, the yes answer, which
    // follows "earlier" at index 0.
    ASSERT_EQ(state.booking_activities_extras().size(), 3u);
    EXPECT_TRUE(state.booking_activities_extras()[1].to_object().at(QStringLiteral("value")).is_bool());
    // The answer does not choose the road: yes and no both lead to the fuel level.
    EXPECT_EQ(navigations, (QStringList { QStringLiteral("Fuel_level"), QStringLiteral("Fuel_level") }));
    EXPECT_TRUE(requests.empty());
}

TEST_F(PlaxonPagesTest, LicenceTextsFollowTheLanguage)
{
    const auto page = make<plaxon::Driving_licence>(QStringLiteral("plaxon"));
    // Setting the language between construction and refresh shows that refresh_ui brings the texts
    // up to date.
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Permis de conduire"));
    EXPECT_EQ(page->question_label->text(), QStringLiteral("Avez-vous un permis de conduire valide ?"));
    EXPECT_EQ(page->yes_button->text(), QStringLiteral("Oui"));
    EXPECT_EQ(page->no_button->text(), QStringLiteral("Non"));
}

TEST_F(PlaxonPagesTest, TheCarChecklistTakesThePlaxonSectionAndTheCarFields)
{
    const auto page = make<plaxon::Check_car_anomalies>(QStringLiteral("plaxon"));
    // Addresses are compared, so the page must point at the theme's own section; an equal copy
    // would fail.
    EXPECT_EQ(page->theme, &theme()["plaxon"]["check_car_anomalies"]);
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Vehicle condition"));
    // The button is checked before each tap, so it must still be disabled with five of the six
    // rows answered.
    for (std::size_t row = 0; row < 6; ++row) {
        EXPECT_FALSE(page->validate_button->isEnabled());
        // Index 0 is the choice stored as "True", which is why every field below has that value.
        QTest::mouseClick(test::answer(page->anomaly_states, row, 0), Qt::LeftButton);
    }
    // A click on a disabled button does nothing, so the extras and the request below also prove
    // that the sixth answer enabled it.
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "warningLights", "True" }, { "bodywork", "True" }, { "tires", "True" },
            { "noises", "True" }, { "windshield", "True" }, { "card", "True" } })));
    // Exactly one request must exist before its page is read; the licence question, by contrast,
    // sends none.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].page, QStringLiteral("Check_car_anomalies"));
}

} // namespace
} // namespace kelta
