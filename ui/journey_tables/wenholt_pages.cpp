/*
 * Registers sixteen page classes for the "wenholt" journey, a single one from the edition's
 * namespace and fifteen shared templates.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/wenholt/check_car_cleaning.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/check_anomalies.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/end.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/lockers.h"
#include "ui/page_templates/miles.h"
#include "ui/page_templates/open_locker.h"
#include "ui/page_templates/screen_lock.h"

namespace kelta
{

// Car return: the edition's cleanliness checklist and the template pages of the locker and the car checks.
void register_wenholt_pages(PageRegistry& registry)
{
    // The yarrowick edition has a Check_car_cleaning too, so the wenholt:: prefix is what ties
    // this row to the right checklist.
    _register(registry, QStringLiteral("wenholt"), page_class<wenholt::Check_car_cleaning>());
    _register(registry, QStringLiteral("wenholt"), page_class<Action>());
    _register(registry, QStringLiteral("wenholt"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("wenholt"), page_class<Algo_validation>());
    _register(registry, QStringLiteral("wenholt"), page_class<Anomalies>());
    // Check_anomalies and Anomalies are two templates with separate headers, and both are
    // registered here. The plaxon and yarrowick tables pair Anomalies with a Check_car_anomalies
    // of their own instead.
    _register(registry, QStringLiteral("wenholt"), page_class<Check_anomalies>());
    _register(registry, QStringLiteral("wenholt"), page_class<Code_basic_validation>());
    _register(registry, QStringLiteral("wenholt"), page_class<Code_unlock_screen>());
    _register(registry, QStringLiteral("wenholt"), page_class<End>());
    _register(registry, QStringLiteral("wenholt"), page_class<Fuel_level>());
    _register(registry, QStringLiteral("wenholt"), page_class<Help>());
    _register(registry, QStringLiteral("wenholt"), page_class<Home>());
    _register(registry, QStringLiteral("wenholt"), page_class<Lockers>());
    // Miles and Fuel_level are independent rows: yarrowick registers both, while plaxon has
    // Fuel_level without Miles.
    _register(registry, QStringLiteral("wenholt"), page_class<Miles>());
    _register(registry, QStringLiteral("wenholt"), page_class<Open_locker>());
    // The lock page has its own row here, so this edition does not depend on "default" for it as
    // trenmor, vorrel and yarrowick do.
    _register(registry, QStringLiteral("wenholt"), page_class<Screen_lock>());
}

} // namespace kelta
