/*
 * Registers seventeen page classes for the "vorrel" journey: seven from the edition's namespace,
 * then ten shared templates.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/vorrel/dropoff_info.h"
#include "ui/page_customs/vorrel/terms_and_conditions_1.h"
#include "ui/page_customs/vorrel/terms_and_conditions_2.h"
#include "ui/page_customs/vorrel/terms_and_conditions_3.h"
#include "ui/page_customs/vorrel/vehicle_bodywork.h"
#include "ui/page_customs/vorrel/vehicle_cleanliness.h"
#include "ui/page_customs/vorrel/vehicle_mechanical.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/end.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/lockers.h"
#include "ui/page_templates/open_locker.h"

namespace kelta
{

// The drop-off form, the three terms pages and the vehicle checks of the edition, over the template pages; the lock
// page comes from "default".
void register_vorrel_pages(PageRegistry& registry)
{
    // Shared by all seventeen calls, which keeps the rows on one key.
    const QString journey = QStringLiteral("vorrel");
    _register(registry, journey, page_class<vorrel::Dropoff_info>());
    // The three terms pages are separate classes with a row each. Nothing here is derived from the
    // number in the name, so a fourth page would need its own header and its own row.
    _register(registry, journey, page_class<vorrel::Terms_and_conditions_1>());
    _register(registry, journey, page_class<vorrel::Terms_and_conditions_2>());
    _register(registry, journey, page_class<vorrel::Terms_and_conditions_3>());
    _register(registry, journey, page_class<vorrel::Vehicle_bodywork>());
    _register(registry, journey, page_class<vorrel::Vehicle_cleanliness>());
    _register(registry, journey, page_class<vorrel::Vehicle_mechanical>());
    // The ten templates from here on are the ones pirrowen registers, less Screen_lock. The lock
    // guard still navigates to "Screen_lock" in this journey, so removing that page from "default"
    // would affect this edition although no row here mentions it.
    _register(registry, journey, page_class<Action>());
    _register(registry, journey, page_class<Algo_identification>());
    _register(registry, journey, page_class<Algo_validation>());
    _register(registry, journey, page_class<Code_basic_validation>());
    _register(registry, journey, page_class<Code_unlock_screen>());
    _register(registry, journey, page_class<End>());
    _register(registry, journey, page_class<Help>());
    _register(registry, journey, page_class<Home>());
    _register(registry, journey, page_class<Lockers>());
    _register(registry, journey, page_class<Open_locker>());
}

} // namespace kelta
