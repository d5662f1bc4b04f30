#pragma once

#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::vantrel
{

// The vantrel terms: the base page under the translator name "terms_and_conditions"; accepting records
// {"termsAndConditions", "acceptées"} and goes on along the journey.
class Terms_and_conditions : public BaseTermsAndConditions
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Terms_and_conditions";

    Terms_and_conditions(PageArgs args, PageServices services);

    void catch_action() override;
};

} // namespace kelta::vantrel
