/*
 * Registers nineteen page classes for the "yarrowick" journey, six from the edition's namespace
 * and thirteen shared templates.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/yarrowick/bike_battery_level.h"
#include "ui/page_customs/yarrowick/car_or_bike.h"
#include "ui/page_customs/yarrowick/check_bike_anomalies.h"
#include "ui/page_customs/yarrowick/check_bike_cleaning.h"
#include "ui/page_customs/yarrowick/check_car_anomalies.h"
#include "ui/page_customs/yarrowick/check_car_cleaning.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/end.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/lockers.h"
#include "ui/page_templates/miles.h"
#include "ui/page_templates/open_locker.h"

namespace kelta
{

// The return of a shared car or bike: the edition's choice, battery and checklist pages, and the template pages of
// the locker and the car checks. The lock page comes through "default".
void register_yarrowick_pages(PageRegistry& registry)
{
    // The key is written out in all nineteen rows, so a new row has to repeat it exactly; a
    // misspelt one would be handed to _register as a different journey.
    _register(registry, QStringLiteral("yarrowick"), page_class<yarrowick::Bike_battery_level>());
    _register(registry, QStringLiteral("yarrowick"), page_class<yarrowick::Car_or_bike>());
    // The anomaly and cleaning checks come as separate classes for bike and car, four rows in all.
    // Removing one row leaves the page of the other vehicle registered.
    _register(registry, QStringLiteral("yarrowick"), page_class<yarrowick::Check_bike_anomalies>());
    _register(registry, QStringLiteral("yarrowick"), page_class<yarrowick::Check_bike_cleaning>());
    _register(registry, QStringLiteral("yarrowick"), page_class<yarrowick::Check_car_anomalies>());
    // Shares its class name with wenholt::Check_car_cleaning but is a different type, so an edit
    // to one checklist does not by itself change the other.
    _register(registry, QStringLiteral("yarrowick"), page_class<yarrowick::Check_car_cleaning>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Action>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Algo_validation>());
    // This is the shared template, not one of the two checklists above; it needs its own row next
    // to them.
    _register(registry, QStringLiteral("yarrowick"), page_class<Anomalies>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Code_basic_validation>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Code_unlock_screen>());
    _register(registry, QStringLiteral("yarrowick"), page_class<End>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Fuel_level>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Help>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Home>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Lockers>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Miles>());
    // No Screen_lock row follows, yet the lock guard navigates to that name in this journey too,
    // so the page from "default" has to stay available.
    _register(registry, QStringLiteral("yarrowick"), page_class<Open_locker>());
}

} // namespace kelta
