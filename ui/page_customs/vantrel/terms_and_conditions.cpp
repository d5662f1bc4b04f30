/*
 * Ties the shared terms page to its translation section and, on acceptance, hands the base the key
 * and value to record.
 */
#include "ui/page_customs/vantrel/terms_and_conditions.h"

namespace kelta::vantrel
{

Terms_and_conditions::Terms_and_conditions(PageArgs args, PageServices services)
    : BaseTermsAndConditions(std::move(args), std::move(services), QStringLiteral("terms_and_conditions"))
{
}

void Terms_and_conditions::catch_action()
{
    accept_with(QStringLiteral("termsAndConditions"), QStringLiteral("acceptées"));
}

} // namespace kelta::vantrel
