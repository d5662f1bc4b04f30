#pragma once

#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::vorrel
{

// The vorrel edition's terms set 1: its acceptance is recorded as "termsAndConditionsVorrel1".
class Terms_and_conditions_1 : public BaseTermsAndConditions
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Terms_and_conditions_1";

    Terms_and_conditions_1(PageArgs args, PageServices services);

    void catch_action() override;
};

} // namespace kelta::vorrel
