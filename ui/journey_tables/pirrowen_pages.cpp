/*
 * Hands the thirteen page classes of the "pirrowen" journey to a PageRegistry passed in by the
 * caller: two from page_customs/pirrowen and eleven shared templates.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/pirrowen/reservation.h"
#include "ui/page_customs/pirrowen/web.h"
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

// The edition's choice between a locker and a web booking, its booking notice, and the template pages.
void register_pirrowen_pages(PageRegistry& registry)
{
    // The journey key is spelled out again in each row, so a rename has to reach all thirteen; a
    // row left behind would go to _register under the old key.
    _register(registry, QStringLiteral("pirrowen"), page_class<pirrowen::Reservation>());
    _register(registry, QStringLiteral("pirrowen"), page_class<pirrowen::Web>());
    // From here on the unqualified names resolve to classes in kelta, the shared templates. To
    // give this edition its own version of one, include its page_customs header and change the
    // type in that row to the pirrowen:: class.
    _register(registry, QStringLiteral("pirrowen"), page_class<Action>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Algo_validation>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Code_basic_validation>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Code_unlock_screen>());
    _register(registry, QStringLiteral("pirrowen"), page_class<End>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Help>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Home>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Lockers>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Open_locker>());
    _register(registry, QStringLiteral("pirrowen"), page_class<Screen_lock>());
}

} // namespace kelta
