/*
 * Loads the French special terms into the text kept by the base class, and on acceptance adds an
 * extra to the booking in the shared state before moving on, so the next page already finds it
 * there.
 */
#include "ui/page_customs/mirvelle/special_terms_and_conditions.h"

#include "src/errors/base_errors.h"
#include "ui/app_state.h"
#include "ui/page_customs/mirvelle/terms_and_conditions.h"
#include "ui/page_templates/vehicle_check_page.h"
#include "ui/theme/theme_value.h"

#include <optional>

namespace kelta::mirvelle
{

Special_terms_and_conditions::Special_terms_and_conditions(PageArgs args, PageServices services)
    : BaseTermsAndConditions(std::move(args), std::move(services), QStringLiteral("special_terms_and_conditions"))
{
}

void Special_terms_and_conditions::getTermsAndConditionsContent()
{
    QString error;
    std::optional<QString> text = read_html_file(edition_html_path(translator_name), error);
    if (!text) {
        throw RuntimeError(error);
    }
    // Assigned only after a successful read, so the throw above leaves the earlier text as it was.
    terms_and_conditions = *text;
}

void Special_terms_and_conditions::catch_action()
{
    args().app_state->booking_activities_extras().push_back(
        activity_extra(QStringLiteral("special_terms_and_conditions"), QStringLiteral("validées")));
    navigate_to(QStringLiteral("Repair_order"));
}

const ThemeValue& Special_terms_and_conditions::terms_theme() const
{
    return page_theme()[QStringLiteral("special_terms_and_conditions")];
}

} // namespace kelta::mirvelle
