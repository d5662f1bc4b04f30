#include "ui/journey_tables/journey_tables.h"

#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/fuel_level.h"

namespace kelta
{

void register_plaxon_pages(PageRegistry& registry)
{
    _register(registry, QStringLiteral("plaxon"), page_class<Anomalies>());
    _register(registry, QStringLiteral("plaxon"), page_class<Fuel_level>());
}

} // namespace kelta
