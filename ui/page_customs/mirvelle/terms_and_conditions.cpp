/*
 * Builds the path of the French terms file for a section and uses it for the general terms: a read
 * replaces the text kept in the base class, and acceptance adds an extra to the shared state
 * before the page changes.
 */
#include "ui/page_customs/mirvelle/terms_and_conditions.h"

#include "log/logger.h"
#include "src/config/paths.h"
#include "ui/app_state.h"
#include "ui/page_templates/vehicle_check_page.h"

#include <optional>

namespace kelta::mirvelle
{

QString edition_html_path(const QString& section)
{
    return TRANSLATIONS_DIR() + QStringLiteral("/mirvelle/") + section + QStringLiteral("/FR.html");
}

Terms_and_conditions::Terms_and_conditions(PageArgs args, PageServices services)
    : BaseTermsAndConditions(std::move(args), std::move(services), QStringLiteral("terms_and_conditions"))
{
}

void Terms_and_conditions::getTermsAndConditionsContent()
{
    QString error;
    if (std::optional<QString> text = read_html_file(edition_html_path(translator_name), error)) {
        terms_and_conditions = *text;
        return;
    }
    // Looked up at the first failed read and then kept, as a function-local static is initialised
    // once.
    static const log::Logger& logger = log::get_logger(QStringLiteral("PAGE:terms_and_conditions"));
    KLOG_ERROR(logger, "Failed to load terms and conditions %s", error);
}

void Terms_and_conditions::catch_action()
{
    args().app_state->booking_activities_extras().push_back(
        activity_extra(QStringLiteral("terms_and_conditions"), QStringLiteral("validées")));
    navigate_to(QStringLiteral("Special_terms_and_conditions"));
}

} // namespace kelta::mirvelle
