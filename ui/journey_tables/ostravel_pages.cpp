/*
 * Fills the PageRegistry it is given with the twelve page classes of the "ostravel" journey, seven
 * from page_customs/ostravel and five shared templates, by handing _register one class per call
 * under the same journey key.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/ostravel/algo_identification.h"
#include "ui/page_customs/ostravel/algo_validation.h"
#include "ui/page_customs/ostravel/code_basic_validation.h"
#include "ui/page_customs/ostravel/end.h"
#include "ui/page_customs/ostravel/help.h"
#include "ui/page_customs/ostravel/open_locker.h"
#include "ui/page_customs/ostravel/qrcode_validation.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/lockers.h"
#include "ui/page_templates/screen_lock.h"

namespace kelta
{

// The edition's own pages around the QR-code page, with the template pages of the start, the locker list and the
// lock.
void register_ostravel_pages(PageRegistry& registry)
{
    // One QString serves all the calls, so the key cannot differ between two rows.
    const QString journey = QStringLiteral("ostravel");
    // The ostravel:: prefix picks the class in the nested namespace; without it the name would be
    // looked up in kelta, where shared templates such as Action and Home are found.
    _register(registry, journey, page_class<ostravel::Algo_identification>());
    _register(registry, journey, page_class<ostravel::Algo_validation>());
    _register(registry, journey, page_class<ostravel::Code_basic_validation>());
    _register(registry, journey, page_class<ostravel::End>());
    _register(registry, journey, page_class<ostravel::Help>());
    _register(registry, journey, page_class<ostravel::Open_locker>());
    _register(registry, journey, page_class<ostravel::Qrcode_validation>());
    _register(registry, journey, page_class<Action>());
    _register(registry, journey, page_class<Code_unlock_screen>());
    _register(registry, journey, page_class<Home>());
    _register(registry, journey, page_class<Lockers>());
    _register(registry, journey, page_class<Screen_lock>());
}

} // namespace kelta
