// The belltrove edition in a running kiosk: the shipped journey over the program's page tables, the real code manager
// against the test database and the locker service on a loopback peer. A resident chooses the shredding platform,
// accepts the four conditions, answers the shredded-material question and types a code: the cell opens and the
// answers are stored with that opening, in the written order, accents intact.

#include "tests/ui/page_customs/edition_journey_support.h"

#include "ui/page_customs/belltrove/access_type.h"
#include "ui/page_customs/belltrove/broyage_conditions.h"
#include "ui/page_customs/belltrove/broyat_question.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/home.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

class BelltroveJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        start("belltrove", QStringLiteral("belltrove"), QStringLiteral("en"));
    }

    void give_code()
    {
        ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
        Code_basic_validation& code_page = page<Code_basic_validation>("Code_basic_validation");
        code_page.code_input->setText(new_support_code());
        tap(code_page.validate_button);
        ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    }
};

TEST_F(BelltroveJourneyTest, TheShreddingPlatformAnswersAreStoredWithTheOpening)
{
    tap(page<Home>("Home").start_button);
    tap(page<Action>("Action").dropoff_button);
    ASSERT_EQ(shown(), QStringLiteral("Access_type"));
    tap(page<belltrove::Access_type>("Access_type").broyage_btn);
    ASSERT_EQ(shown(), QStringLiteral("Broyage_conditions"));
    belltrove::Broyage_conditions& conditions = page<belltrove::Broyage_conditions>("Broyage_conditions");
    for (QCheckBox* box : conditions.checkboxes) {
        tap(box);
    }
    tap(conditions.validate_button);
    ASSERT_EQ(shown(), QStringLiteral("Broyat_question"));
    belltrove::Broyat_question& question = page<belltrove::Broyat_question>("Broyat_question");
    tap(question.no_radio);
    tap(question.validate_button);
    give_code();

    const QStringList answers { row_entry("accessType", "Plateforme de broyage"),
        row_entry("broyageResidentOfCommune", "acceptée"), row_entry("broyagePersonalUseOnly", "acceptée"),
        row_entry("broyageBranchDiameterLimit", "acceptée"), row_entry("broyageNoDuplicateKeys", "acceptée"),
        row_entry("broyatRecovered", "Broyat non récupéré") };
    const auto rows = extras_rows();
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_EQ(activities().size(), 1U);
    EXPECT_EQ(rows[0].first, std::get<0>(activities()[0]));
    EXPECT_EQ(rows[0].second, QLatin1Char('[') + answers.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

// The community halls go straight to the code entry, with the access alone.
TEST_F(BelltroveJourneyTest, TheCommunityHallsGoStraightToTheCode)
{
    tap(page<Home>("Home").start_button);
    tap(page<Action>("Action").collect_button);
    tap(page<belltrove::Access_type>("Access_type").salles_btn);
    give_code();
    const auto rows = extras_rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].second, QLatin1Char('[') + row_entry("accessType", "Salles communales") + QLatin1Char(']'));
}

} // namespace
} // namespace kelta
