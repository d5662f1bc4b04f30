/*
 * Files the seventeen page classes of the mirvelle journey: fifteen of its own and the two Algo
 * templates. Many of its classes share a name with a template and differ only by namespace, so the
 * qualifier in each row decides which page the journey gets.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/mirvelle/action.h"
#include "ui/page_customs/mirvelle/code_basic_validation.h"
#include "ui/page_customs/mirvelle/code_unlock_screen.h"
#include "ui/page_customs/mirvelle/end.h"
#include "ui/page_customs/mirvelle/help.h"
#include "ui/page_customs/mirvelle/home.h"
#include "ui/page_customs/mirvelle/lockers.h"
#include "ui/page_customs/mirvelle/miles.h"
#include "ui/page_customs/mirvelle/open_locker.h"
#include "ui/page_customs/mirvelle/qr_code.h"
#include "ui/page_customs/mirvelle/repair_order.h"
#include "ui/page_customs/mirvelle/screen_lock.h"
#include "ui/page_customs/mirvelle/select_user_type.h"
#include "ui/page_customs/mirvelle/special_terms_and_conditions.h"
#include "ui/page_customs/mirvelle/terms_and_conditions.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"

namespace kelta
{

// The edition's own pages, which name their next pages themselves, and the template two-part code pages.
void register_mirvelle_pages(PageRegistry& registry)
{
    // Without the qualifier, Action would be looked up in namespace kelta, where the template of
    // that name lives, instead of naming the edition's own page.
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Action>());
    // Deliberately unqualified, like the next row: these two are the template classes, and their
    // headers come from page_templates.
    _register(registry, QStringLiteral("mirvelle"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("mirvelle"), page_class<Algo_validation>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Code_basic_validation>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Code_unlock_screen>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::End>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Help>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Home>());
    // The default table holds the template Lockers and Open_locker; filing the edition's own
    // classes here keeps this journey from falling back on those.
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Lockers>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Miles>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Open_locker>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Qr_code>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Repair_order>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Screen_lock>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Select_user_type>());
    // The special and the ordinary terms are two distinct classes, so one row does not cover the
    // other.
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Special_terms_and_conditions>());
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Terms_and_conditions>());
}

} // namespace kelta
