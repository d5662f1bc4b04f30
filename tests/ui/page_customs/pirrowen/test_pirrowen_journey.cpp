// The pirrowen journey as it ships: the start page leads to the choice; the booking notice leads back home, and
// the locker choice leads to the action page, where a drop-off and a collection each open with a typed code.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "ui/page_customs/pirrowen/reservation.h"
#include "ui/page_customs/pirrowen/web.h"
#include "ui/page_templates/home.h"

namespace kelta
{
namespace
{

class PirrowenJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        test::EditionJourneyTest::SetUp();
        start_kiosk("pirrowen", "pirrowen");
    }
};

TEST_F(PirrowenJourneyTest, BookingLeadsHomeAndEachActionOpens)
{
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("pirrowen"))->pages);
    auto& choice = page<pirrowen::Reservation>("Reservation");
    tap(page<Home>("Home").start_button, "Reservation");
    tap(choice.booking_button, "Web");
    tap(page<pirrowen::Web>("Web").back_home_button, "Home");
    for (const char* action : { "dropoff", "checkout" }) {
        SCOPED_TRACE(action);
        manager->navigate_to(QStringLiteral("Home"));
        tap(page<Home>("Home").start_button, "Reservation");
        tap(choice.action_button, "Action");
        act_and_open(action);
    }
}

} // namespace
} // namespace kelta
