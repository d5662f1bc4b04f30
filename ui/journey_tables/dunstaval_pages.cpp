/*
 * Files the sixteen page classes of the dunstaval journey: its own parking form and fifteen
 * templates. The rows are independent of one another and go into the registry the caller passes.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/dunstaval/parking_info.h"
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

// Car return with its parking place: the edition's parking form, and the template pages of the locker and the car
// checks.
void register_dunstaval_pages(PageRegistry& registry)
{
    // The key is spelled out in each row, and the compiler does not check it: a misspelt one would
    // still build but file the page under another journey name.
    _register(registry, QStringLiteral("dunstaval"), page_class<dunstaval::Parking_info>());
    // The remaining rows use unqualified names, which resolve in namespace kelta to the shared
    // templates, so a change to one of those classes also reaches the other journeys that file it.
    _register(registry, QStringLiteral("dunstaval"), page_class<Action>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Algo_validation>());
    // Anomalies and Check_anomalies are separate classes, and each needs its own row, as do
    // Fuel_level and Miles below.
    _register(registry, QStringLiteral("dunstaval"), page_class<Anomalies>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Check_anomalies>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Code_basic_validation>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Code_unlock_screen>());
    _register(registry, QStringLiteral("dunstaval"), page_class<End>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Fuel_level>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Help>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Home>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Lockers>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Miles>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Open_locker>());
    _register(registry, QStringLiteral("dunstaval"), page_class<Screen_lock>());
}

} // namespace kelta
