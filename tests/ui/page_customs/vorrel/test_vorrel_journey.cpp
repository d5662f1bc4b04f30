// The vorrel edition's drop-off in a running kiosk: the shipped journey over the program's page tables, the real code
// manager against the test database and the locker service on a loopback peer. A customer taps through the three
// terms pages, fills in the drop-off form, answers the three checks and types a code: the cell opens and every answer
// is stored with that opening, in page order, in the written French form.

#include "tests/ui/page_customs/edition_journey_support.h"

#include "tests/support/eventually.h"
#include "ui/page_customs/vorrel/dropoff_info.h"
#include "ui/page_customs/vorrel/vehicle_bodywork.h"
#include "ui/page_customs/vorrel/vehicle_cleanliness.h"
#include "ui/page_customs/vorrel/vehicle_mechanical.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/home.h"
#include "ui/shared_components/base_terms_and_conditions.h"
#include "ui/shared_components/touch_line_edit.h"
#include "ui/shared_components/touch_text_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

class VorrelJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        env.unset("IS_ALGO_0");
        start("vorrel", QStringLiteral("vorrel"), QStringLiteral("fr"));
    }

    // Good (true) or bad on each row of a grid, then validate.
    void answer_grid(vorrel::GoodBadChecklist& grid, const std::vector<bool>& good) const
    {
        ASSERT_EQ(grid.states.size(), good.size());
        for (std::size_t row = 0; row < good.size(); ++row) {
            tap(grid.states[row].group->button(good[row] ? 1 : 0));
        }
        tap(grid.validate_button);
    }

    QStringList openings()
    {
        QStringList references;
        for (const auto& [reference, cell, event] : activities()) {
            references << reference;
        }
        return references;
    }
};

TEST_F(VorrelJourneyTest, ADropOffGivesEveryAnswerBeforeItsCodeAndTheOpeningStoresThem)
{
    tap(page<Home>("Home").start_button);
    ASSERT_EQ(shown(), QStringLiteral("Action"));
    tap(page<Action>("Action").dropoff_button);
    for (const char* terms : { "Terms_and_conditions_1", "Terms_and_conditions_2", "Terms_and_conditions_3" }) {
        ASSERT_EQ(shown(), QString::fromLatin1(terms));
        tap(page<BaseTermsAndConditions>(terms).accept_button);
    }
    ASSERT_EQ(shown(), QStringLiteral("Dropoff_info"));

    vorrel::Dropoff_info& form = page<vorrel::Dropoff_info>("Dropoff_info");
    EXPECT_FALSE(form.next_button->isEnabled());
    form.place_edit->setText(QStringLiteral("B12"));
    form.etage_combo->setCurrentIndex(2);
    form.connecteur_chiffre_combo->setCurrentIndex(2);
    form.connecteur_lettre_combo->setCurrentIndex(1);
    form.commentaire_edit->setPlainText(QStringLiteral("Près de la borne"));
    form.checkbox_multimedia->setChecked(true);
    form.checkbox_cluster->setChecked(true);
    form.test_commentaire_edit->setPlainText(QStringLiteral("Écran rayé"));
    tap(form.next_button);
    EXPECT_EVENTUALLY_EQ(shown(), QStringLiteral("Vehicle_cleanliness"));

    vorrel::Vehicle_cleanliness& cleanliness = page<vorrel::Vehicle_cleanliness>("Vehicle_cleanliness");
    tap(cleanliness.button_group->button(2));
    tap(cleanliness.validate_button);
    ASSERT_EQ(shown(), QStringLiteral("Vehicle_bodywork"));
    answer_grid(page<vorrel::Vehicle_bodywork>("Vehicle_bodywork"), { true, false, true, true });
    ASSERT_EQ(shown(), QStringLiteral("Vehicle_mechanical"));
    answer_grid(page<vorrel::Vehicle_mechanical>("Vehicle_mechanical"), { false, true, true, true });
    ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    // No door opened while the customer answered.
    EXPECT_TRUE(openings().isEmpty());

    Code_basic_validation& code_page = page<Code_basic_validation>("Code_basic_validation");
    code_page.code_input->setText(new_support_code());
    tap(code_page.validate_button);
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 1);
    EXPECT_EQ(ProcessTest::openings().size(), 1U);
    const QStringList answers { row_entry("termsAndConditionsVorrel1", "acceptées"),
        row_entry("termsAndConditionsVorrel2", "acceptées"), row_entry("termsAndConditionsVorrel3", "acceptées"),
        row_entry("parkingPlace", "B12"), row_entry("parkingFloor", "1"), row_entry("connectorType", "7B"),
        row_entry("parkingComment", "Près de la borne"), row_entry("testMultimedia", "Effectué"),
        row_entry("testConnectivity", "Non effectué"), row_entry("testCluster", "Effectué"),
        row_entry("testComment", "Écran rayé"), row_entry("vehicleCleanliness", "Mauvais"), row_entry("mirror", "True"),
        row_entry("window", "False"), row_entry("windshield", "True"), row_entry("doors", "True"),
        row_entry("tires", "False"), row_entry("battery", "True"), row_entry("engine", "True"),
        row_entry("gearbox", "True") };
    const auto rows = extras_rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].first, openings()[0]);
    EXPECT_EQ(rows[0].second, QLatin1Char('[') + answers.join(QStringLiteral(", ")) + QLatin1Char(']'));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());

    // A collection gives its code at once and records no answers.
    manager->navigate_to(QStringLiteral("Home"));
    tap(page<Home>("Home").start_button);
    tap(page<Action>("Action").collect_button);
    ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    code_page.code_input->setText(new_support_code());
    tap(code_page.validate_button);
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EQ(openings().size(), 2);
    EXPECT_EQ(extras_rows().size(), 1U);
}

// With IS_ALGO_0 at "1" the mechanical check leads to the two-part code entry.
TEST_F(VorrelJourneyTest, TheMechanicalCheckLeadsToTheTwoPartCodeWhenAsked)
{
    env.set("IS_ALGO_0", "1");
    manager->navigate_to(QStringLiteral("Vehicle_mechanical"));
    answer_grid(page<vorrel::Vehicle_mechanical>("Vehicle_mechanical"), { true, true, true, true });
    EXPECT_EQ(shown(), QStringLiteral("Algo_identification"));
}

} // namespace
} // namespace kelta
