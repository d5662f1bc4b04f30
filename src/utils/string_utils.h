#pragma once

#include <QString>
#include <QStringList>

namespace kelta
{

// Every text that differs from `string` in exactly one character, the new character taken from
// the offline-code alphabet: position by position, then in alphabet order. The input itself is
// never in the list.
QStringList similar_strings(const QString& string);

// `text` without its last character; a character is a code point, so a surrogate pair goes whole.
// An empty text stays empty.
QString without_last_character(const QString& text);

} // namespace kelta
