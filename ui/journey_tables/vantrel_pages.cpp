/*
 * Registers fourteen page classes for the "vantrel" journey, thirteen of them from the edition's
 * own namespace and one shared template.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/vantrel/action.h"
#include "ui/page_customs/vantrel/algo_identification.h"
#include "ui/page_customs/vantrel/algo_validation.h"
#include "ui/page_customs/vantrel/check_dropoff.h"
#include "ui/page_customs/vantrel/code_basic_validation.h"
#include "ui/page_customs/vantrel/code_unlock_screen.h"
#include "ui/page_customs/vantrel/end.h"
#include "ui/page_customs/vantrel/help.h"
#include "ui/page_customs/vantrel/home.h"
#include "ui/page_customs/vantrel/lockers.h"
#include "ui/page_customs/vantrel/open_to_collect.h"
#include "ui/page_customs/vantrel/open_to_dropoff.h"
#include "ui/page_customs/vantrel/terms_and_conditions.h"
#include "ui/page_templates/screen_lock.h"

namespace kelta
{

// The vantrel edition's own pages over the template lock page.
void register_vantrel_pages(PageRegistry& registry)
{
    // Names such as Action, Help and Home also exist as templates, whose headers are not among the
    // includes above. A template page can therefore not simply be swapped in by dropping the
    // prefix; its header has to be added as well.
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Action>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Algo_identification>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Algo_validation>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Check_dropoff>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Code_basic_validation>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Code_unlock_screen>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::End>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Help>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Home>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Lockers>());
    // Opening is split into two classes here, Open_to_collect and Open_to_dropoff, and there is no
    // Open_locker row. A journey step that names Open_locker would get no page from this function.
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Open_to_collect>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Open_to_dropoff>());
    _register(registry, QStringLiteral("vantrel"), page_class<vantrel::Terms_and_conditions>());
    // The one unqualified name in this table. show_lock_page_while_locked navigates to
    // "Screen_lock" while the kiosk is locked, so the journey needs a page for that name.
    _register(registry, QStringLiteral("vantrel"), page_class<Screen_lock>());
}

} // namespace kelta
