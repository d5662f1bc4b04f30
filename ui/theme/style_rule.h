#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace kelta
{

using StyleDeclarations = QList<std::pair<QString, QString>>;

// One style-sheet rule as the pages write theirs: the selector, then each declaration on a line of its own
// after four blanks.
QString style_rule(const QString& selector, const StyleDeclarations& declarations);

} // namespace kelta
