#include "ui/journey_tables/journey_tables.h"

#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/check_anomalies.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/miles.h"

namespace kelta
{

void register_wenholt_pages(PageRegistry& registry)
{
    _register(registry, QStringLiteral("wenholt"), page_class<Anomalies>());
    _register(registry, QStringLiteral("wenholt"), page_class<Check_anomalies>());
    _register(registry, QStringLiteral("wenholt"), page_class<Fuel_level>());
    _register(registry, QStringLiteral("wenholt"), page_class<Miles>());
}

} // namespace kelta
