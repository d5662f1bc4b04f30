#pragma once

#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::vorrel
{

// The vorrel edition's terms set 3: its acceptance is recorded as "termsAndConditionsVorrel3".
class Terms_and_conditions_3 : public BaseTermsAndConditions
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Terms_and_conditions_3";

    Terms_and_conditions_3(PageArgs args, PageServices services);

    void catch_action() override;
};

} // namespace kelta::vorrel
