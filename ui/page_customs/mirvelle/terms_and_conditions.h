#pragma once

#include "ui/shared_components/base_terms_and_conditions.h"

namespace kelta::mirvelle
{

// The edition's fixed French HTML file of `section`:
// TRANSLATIONS_DIR/mirvelle/<section>/FR.html.
QString edition_html_path(const QString& section);

// The general terms: the fixed French file, read again at each showing (a
// failed read is logged and the last text read stays), and an accept button
// whose text keeps the start language. Accepting records "terms_and_conditions"
// = "validées" and shows "Special_terms_and_conditions".
class Terms_and_conditions : public BaseTermsAndConditions
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Terms_and_conditions";

    Terms_and_conditions(PageArgs args, PageServices services);

    void getTermsAndConditionsContent() override;
    void catch_action() override;

protected:
    // The button keeps the text of the language current at construction.
    void refresh_accept_button() override { }
};

} // namespace kelta::mirvelle
