/*
 * Offers two choices of visitor and stores the one tapped in the application state before moving
 * on to "Action".
 */
#include "ui/page_customs/mirvelle/select_user_type.h"

#include "ui/app_state.h"
#include "ui/theme/theme_value.h"

namespace kelta::mirvelle
{

void Select_user_type::build()
{
    const ThemeValue& section = page_theme()["select_user_type"];
    const ThemeValue& buttons = section["select_buttons"];
    // Both choices are given the same button theme, so they differ only in value, icon and text.
    init_choices(QStringLiteral("select_user_type"), section["container"]["background"],
        { QStringLiteral("customer"), QStringLiteral("customer_icon.png"), QStringLiteral("customer_button") }, buttons,
        { QStringLiteral("employee"), QStringLiteral("employee_icon.png"), QStringLiteral("employee_button") },
        buttons);
    // The named pointers are aliases of the base page's two buttons, so they can be set only after
    // init_choices().
    customer_button = left_button;
    employee_button = right_button;
}

void Select_user_type::catch_user_type(const QString& user_type)
{
    args().app_state->set_user_type(user_type);
    navigate_to(QStringLiteral("Action"));
}

} // namespace kelta::mirvelle
