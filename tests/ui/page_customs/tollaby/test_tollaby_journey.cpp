// The tollaby journey as it ships: a drop-off shows the notice, whose help comes back to it and whose back button
// returns to the action page; a collection then opens with its typed code.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "ui/page_customs/tollaby/drop_off.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"

#include <QToolButton>

namespace kelta
{
namespace
{

class TollabyJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        test::EditionJourneyTest::SetUp();
        start_kiosk("tollaby", "tollaby");
    }
};

TEST_F(TollabyJourneyTest, TheNoticeLeadsToHelpAndBackThenACollectionOpens)
{
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("tollaby"))->pages);
    tap(page<Home>("Home").start_button, "Action");
    tap(page<Action>("Action").dropoff_button, "Drop_off");
    auto& notice = page<tollaby::Drop_off>("Drop_off");
    tap(notice.call_assistance_button, "Help");
    // The help page's return comes back to the page shown before it.
    tap(page<Help>("Help").back_home, "Drop_off");
    tap(notice.back_button, "Action");
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    act_and_open("checkout");
}

} // namespace
} // namespace kelta
