/*
 * Files the fifteen page classes of the belltrove journey: three of its own, one borrowed from
 * vorrel and eleven templates. It keeps no state; the rows go into the registry the caller passes.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/belltrove/access_type.h"
#include "ui/page_customs/belltrove/broyage_conditions.h"
#include "ui/page_customs/belltrove/broyat_question.h"
#include "ui/page_customs/vorrel/dropoff_info.h"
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
#include "ui/page_templates/screen_lock.h"

namespace kelta
{

// The access type, shredding conditions and shredded-material pages of the edition, the vorrel drop-off form, and
// the template pages.
void register_belltrove_pages(PageRegistry& registry)
{
    // One key shared by every row, so the whole table stays under the same journey.
    const QString journey = QStringLiteral("belltrove");
    _register(registry, journey, page_class<belltrove::Access_type>());
    _register(registry, journey, page_class<belltrove::Broyage_conditions>());
    _register(registry, journey, page_class<belltrove::Broyat_question>());
    // The namespace says whose class it is, the key which journey gets it. A change to this vorrel
    // class therefore reaches belltrove too.
    _register(registry, journey, page_class<vorrel::Dropoff_info>());
    // From here the names are unqualified and resolve in namespace kelta to the template classes.
    _register(registry, journey, page_class<Action>());
    _register(registry, journey, page_class<Algo_identification>());
    _register(registry, journey, page_class<Algo_validation>());
    _register(registry, journey, page_class<Code_basic_validation>());
    _register(registry, journey, page_class<Code_unlock_screen>());
    _register(registry, journey, page_class<End>());
    _register(registry, journey, page_class<Help>());
    _register(registry, journey, page_class<Home>());
    // Lockers and Open_locker are also in the default table; these rows file them for belltrove
    // directly.
    _register(registry, journey, page_class<Lockers>());
    _register(registry, journey, page_class<Open_locker>());
    _register(registry, journey, page_class<Screen_lock>());
}

} // namespace kelta
