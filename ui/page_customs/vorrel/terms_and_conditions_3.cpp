/*
 * Ties the shared terms page to the name "terms_and_conditions_3" and hands its accept action to
 * accept_terms(), which records first and navigates afterwards.
 */
#include "ui/page_customs/vorrel/terms_and_conditions_3.h"

#include "ui/page_customs/vorrel/terms_acceptance.h"

namespace kelta::vorrel
{

Terms_and_conditions_3::Terms_and_conditions_3(PageArgs args, PageServices services)
    : BaseTermsAndConditions(std::move(args), std::move(services), QStringLiteral("terms_and_conditions_3"))
{
}

void Terms_and_conditions_3::catch_action()
{
    accept_terms(*this, QStringLiteral("termsAndConditionsVorrel3"));
}

} // namespace kelta::vorrel
