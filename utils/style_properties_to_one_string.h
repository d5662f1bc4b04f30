#pragma once

#include "ui/theme/theme_value.h"

#include <QString>

namespace kelta
{

// One Qt style-sheet text from a map of style properties, in the map's order: each entry as
// "name: value; ", the entries joined by one blank; an entry whose value is itself a map is left out. Throws
// TypeError when given no map.
QString convert(const ThemeValue& style_properties_dictionnary);
QString convert(const ThemeValue::Map& style_properties_dictionnary);

} // namespace kelta
