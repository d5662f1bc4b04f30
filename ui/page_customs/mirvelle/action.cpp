/*
 * Offers drop-off or collection through the two buttons of ChoicePage, whose clicks arrive at
 * catch_action; that stores the action and picks the next page.
 */
#include "ui/page_customs/mirvelle/action.h"

#include "src/config/settings.h"
#include "ui/app_state.h"
#include "ui/theme/theme_value.h"

namespace kelta::mirvelle
{

void Action::build()
{
    algo_0 = settings::value("IS_ALGO_0");
    const ThemeValue& section = page_theme()["actionpage"];
    const ThemeValue& buttons = section["action_button"];
    init_choices(QStringLiteral("action"), section["action_container"]["background"],
        { QStringLiteral("dropoff"), QStringLiteral("depot.png"), QStringLiteral("dropoff_button") },
        buttons["dropoff"],
        { QStringLiteral("checkout"), QStringLiteral("retrait.png"), QStringLiteral("collect_button") },
        buttons["checkout"]);
    dropoff_button = left_button;
    collect_button = right_button;
}

void Action::catch_action(const QString& action)
{
    AppState& state = *args().app_state;
    state.set_action(action);
    // Tested before algo_0, so a customer's drop-off goes to "Miles" whatever the setting. An
    // unset algo_0 never equals "1" and leads to "Qr_code".
    if (state.user_type() == QStringLiteral("customer") && action == QStringLiteral("dropoff")) {
        navigate_to(QStringLiteral("Miles"));
    } else if (algo_0 == QStringLiteral("1")) {
        navigate_to(QStringLiteral("Algo_identification"));
    } else {
        navigate_to(QStringLiteral("Qr_code"));
    }
}

} // namespace kelta::mirvelle
