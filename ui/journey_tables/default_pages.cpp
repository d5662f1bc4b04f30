#include "ui/journey_tables/journey_tables.h"

#include "ui/page_templates/lockers.h"
#include "ui/page_templates/open_locker.h"

namespace kelta
{

// The template pages; every other journey falls back on this table.
void register_default_pages(PageRegistry& registry)
{
    _register(registry, QStringLiteral("default"), page_class<Lockers>());
    _register(registry, QStringLiteral("default"), page_class<Open_locker>());
}

} // namespace kelta
