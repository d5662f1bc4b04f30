#include "ui/journey_tables/journey_tables.h"

namespace kelta
{

// The template pages; every other journey falls back on this table.
void register_default_pages(PageRegistry& registry)
{
    (void)registry;
}

} // namespace kelta
