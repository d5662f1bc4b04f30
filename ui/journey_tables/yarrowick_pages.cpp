#include "ui/journey_tables/journey_tables.h"

#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/miles.h"

namespace kelta
{

void register_yarrowick_pages(PageRegistry& registry)
{
    _register(registry, QStringLiteral("yarrowick"), page_class<Anomalies>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Fuel_level>());
    _register(registry, QStringLiteral("yarrowick"), page_class<Miles>());
}

} // namespace kelta
