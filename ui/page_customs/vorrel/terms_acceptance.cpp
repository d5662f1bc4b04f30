/*
 * Turns an accept tap into a recorded answer and a page change. The extra is stored before the
 * journey is asked for its next pages, so it is kept even when that list is empty.
 */
#include "ui/page_customs/vorrel/terms_acceptance.h"

#include "ui/app_state.h"
#include "ui/page_templates/vehicle_check_page.h"
#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::vorrel
{

void accept_terms(BaseTermsAndConditions& page, const QString& extra_field)
{
    page.args().app_state->booking_activities_extras().push_back(
        activity_extra(extra_field, QStringLiteral("acceptées")));
    const QStringList next_pages = page.args().get_next_pages_func(page.page_name(), std::nullopt);
    if (!next_pages.isEmpty()) {
        page.args().navigate_to(next_pages.first());
    }
}

} // namespace kelta::vorrel
