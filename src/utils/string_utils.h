#pragma once

#include <QString>
#include <QStringList>

namespace kelta
{

// Every text that differs from `string` in exactly one character, the new character taken from
// the offline-code alphabet: position by position, then in alphabet order. The input itself is
// never in the list.
QStringList similar_strings(const QString& string);

} // namespace kelta
