#pragma once

#include "ui/page_registry.h"

namespace kelta
{

// Each journey's table of the page registry, filed by the journey's own function. A function files every
// page class its journey names, in rows of the form `_register(registry, "<journey>", page_class<Class>())`.
// The registry calls them all once, while the program loads.
void register_default_pages(PageRegistry& registry);
void register_dovrin_pages(PageRegistry& registry);
void register_dunstaval_pages(PageRegistry& registry);
void register_harrowby_pages(PageRegistry& registry);
void register_jossamer_pages(PageRegistry& registry);
void register_kemberlow_pages(PageRegistry& registry);
void register_ostravel_pages(PageRegistry& registry);
void register_mirvelle_pages(PageRegistry& registry);
void register_plaxon_pages(PageRegistry& registry);
void register_vantrel_pages(PageRegistry& registry);
void register_vantrelcity_pages(PageRegistry& registry);
void register_trenmor_pages(PageRegistry& registry);
void register_pirrowen_pages(PageRegistry& registry);
void register_tibbard_pages(PageRegistry& registry);
void register_tollaby_pages(PageRegistry& registry);
void register_wenholt_pages(PageRegistry& registry);
void register_yarrowick_pages(PageRegistry& registry);
void register_vorrel_pages(PageRegistry& registry);
void register_belltrove_pages(PageRegistry& registry);

} // namespace kelta
