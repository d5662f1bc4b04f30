#pragma once

#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::mirvelle
{

// The special terms: the fixed French file, read again at each showing, styled
// by the theme's section "special_terms_and_conditions". A file that cannot be
// read fails the build or the refresh. Accepting records
// "special_terms_and_conditions" = "validées" and shows "Repair_order".
class Special_terms_and_conditions : public BaseTermsAndConditions
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Special_terms_and_conditions";

    Special_terms_and_conditions(PageArgs args, PageServices services);

    // Throws RuntimeError naming the file when it cannot be read.
    void getTermsAndConditionsContent() override;
    void catch_action() override;

protected:
    const ThemeValue& terms_theme() const override;
    // The button keeps the text of the language current at construction.
    void refresh_accept_button() override { }
};

} // namespace kelta::mirvelle
