/*
 * Passes eleven page classes to _register for the "trenmor" journey, five from the edition's
 * namespace and six shared templates.
 */
#include "ui/journey_tables/journey_tables.h"

#include "ui/page_customs/trenmor/code_unlock_screen.h"
#include "ui/page_customs/trenmor/end.h"
#include "ui/page_customs/trenmor/error_message.h"
#include "ui/page_customs/trenmor/lockers.h"
#include "ui/page_customs/trenmor/open_locker.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/personal_code_validation.h"

namespace kelta
{

// The edition's own pages and the template pages of its personal-code journey; the lock page comes from "default".
void register_trenmor_pages(PageRegistry& registry)
{
    // Code_unlock_screen, End, Lockers and Open_locker are also names of templates that other
    // editions register, so the trenmor:: prefix is what selects this edition's version of them.
    _register(registry, QStringLiteral("trenmor"), page_class<trenmor::Code_unlock_screen>());
    _register(registry, QStringLiteral("trenmor"), page_class<trenmor::End>());
    _register(registry, QStringLiteral("trenmor"), page_class<trenmor::Error_message>());
    _register(registry, QStringLiteral("trenmor"), page_class<trenmor::Lockers>());
    _register(registry, QStringLiteral("trenmor"), page_class<trenmor::Open_locker>());
    _register(registry, QStringLiteral("trenmor"), page_class<Action>());
    _register(registry, QStringLiteral("trenmor"), page_class<Algo_identification>());
    _register(registry, QStringLiteral("trenmor"), page_class<Algo_validation>());
    _register(registry, QStringLiteral("trenmor"), page_class<Help>());
    _register(registry, QStringLiteral("trenmor"), page_class<Home>());
    // This table has Personal_code_validation and no Code_basic_validation row, so a trenmor
    // transition that names the latter gets no page from this function.
    _register(registry, QStringLiteral("trenmor"), page_class<Personal_code_validation>());
}

} // namespace kelta
