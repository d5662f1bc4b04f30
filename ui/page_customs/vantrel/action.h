#pragma once

#include "ui/page_templates/action.h"

class QHBoxLayout;
class QLabel;

namespace kelta::vantrel
{

class Header;

// The vantrel choice between dropping off and collecting: the edition's header, a white greeting band and two
// square buttons in one style. The choice is the template's: the next page is shown first, then the action kept.
class Action : public kelta::Action
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Action";

    using kelta::Action::Action;

    void init_ui() override;
    void refresh_ui() override;

    Header* create_header();
    QFrame* create_greeting_section();
    void create_vantrel_buttons(QHBoxLayout* layout);

    // The edition's header, in place of the template's.
    Header* header = nullptr;
    QLabel* greeting = nullptr;
    QLabel* visit_purpose = nullptr;
    QString action_btn_style;
};

} // namespace kelta::vantrel
