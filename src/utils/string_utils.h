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

// The first `count` characters of `text` (code points: a character outside the BMP counts once and is never
// cut in two); the whole text when it is shorter.
QString first_characters(const QString& text, qsizetype count);

} // namespace kelta
