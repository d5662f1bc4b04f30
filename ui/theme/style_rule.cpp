/*
 * Formats a selector and its name-value declarations as one style sheet rule, copying them
 * unescaped.
 */
#include "ui/theme/style_rule.h"

namespace kelta
{

QString style_rule(const QString& selector, const StyleDeclarations& declarations)
{
    QString text = selector + QStringLiteral(" {\n");
    for (const auto& [name, value] : declarations) {
        text += QStringLiteral("    ") + name + QStringLiteral(": ") + value + QStringLiteral(";\n");
    }
    // With no declarations the result is still a complete, empty block.
    return text + QStringLiteral("}\n");
}

} // namespace kelta
