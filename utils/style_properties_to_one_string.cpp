#include "utils/style_properties_to_one_string.h"

#include <QStringList>

namespace kelta
{

QString convert(const ThemeValue& style_properties_dictionnary)
{
    return convert(style_properties_dictionnary.map());
}

QString convert(const ThemeValue::Map& style_properties_dictionnary)
{
    QStringList items;
    for (const auto& [name, value] : style_properties_dictionnary) {
        // A nested table (a button's variants, a border's own colours) is no style property: written out, its
        // braces would break the style text.
        if (value.is_map()) {
            continue;
        }
        items << name + QStringLiteral(": ") + to_text(value) + QStringLiteral("; ");
    }
    return items.join(QLatin1Char(' '));
}

} // namespace kelta
