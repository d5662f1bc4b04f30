/*
 * Builds the "plaxon" part of the page registry from fifteen classes, two of the edition's own and
 * thirteen shared templates, keeping no state beyond the registry it receives.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/plaxon/check_car_anomalies.h"
#include "ui/page_customs/plaxon/driving_licence.h"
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
#include "ui/page_templates/open_locker.h"
#include "ui/page_templates/screen_lock.h"

namespace kelta
{

// Car rental with a licence check: the edition's licence question and car checklist, and the template pages.
void register_plaxon_pages(PageRegistry& registry)
{
    // The qualifier decides which checklist is registered: yarrowick has a Check_car_anomalies of
    // its own in another nested namespace.
    _register(registry, QStringLiteral("plaxon"), page_class<plaxon::Check_car_anomalies>());
    _register(registry, QStringLiteral("plaxon"), page_class<plaxon::Driving_licence>());
    _register(registry, QStringLiteral("plaxon"), page_class<Action>());
    _register(registry, QStringLiteral("plaxon"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("plaxon"), page_class<Algo_validation>());
    // Anomalies is a shared template and a different class from plaxon::Check_car_anomalies;
    // registering one does not bring in the other, so both rows are needed.
    _register(registry, QStringLiteral("plaxon"), page_class<Anomalies>());
    _register(registry, QStringLiteral("plaxon"), page_class<Code_basic_validation>());
    _register(registry, QStringLiteral("plaxon"), page_class<Code_unlock_screen>());
    _register(registry, QStringLiteral("plaxon"), page_class<End>());
    // The wenholt and yarrowick tables register this same template under their own keys, so a
    // change to the class reaches those editions too.
    _register(registry, QStringLiteral("plaxon"), page_class<Fuel_level>());
    _register(registry, QStringLiteral("plaxon"), page_class<Help>());
    _register(registry, QStringLiteral("plaxon"), page_class<Home>());
    _register(registry, QStringLiteral("plaxon"), page_class<Lockers>());
    _register(registry, QStringLiteral("plaxon"), page_class<Open_locker>());
    _register(registry, QStringLiteral("plaxon"), page_class<Screen_lock>());
}

} // namespace kelta
