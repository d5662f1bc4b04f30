#pragma once

#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::vorrel
{

// The vorrel edition's terms set 2: its acceptance is recorded as "termsAndConditionsVorrel2".
class Terms_and_conditions_2 : public BaseTermsAndConditions
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Terms_and_conditions_2";

    Terms_and_conditions_2(PageArgs args, PageServices services);

    void catch_action() override;
};

} // namespace kelta::vorrel
