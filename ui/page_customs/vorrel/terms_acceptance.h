#pragma once

#include <QString>

namespace kelta
{
class BaseTermsAndConditions;
}

namespace kelta::vorrel
{

// The accept action of the vorrel terms pages: {"extra_field": `extra_field`, "value": "acceptées"} appended to the
// activity extras, then the first page that the journey allows after the page's own name, asked with no context;
// the page stays when there is none.
void accept_terms(BaseTermsAndConditions& page, const QString& extra_field);

} // namespace kelta::vorrel
