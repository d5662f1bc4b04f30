/*
 * Edits texts by whole code points: similar_strings() swaps one character at a time, and the other
 * two cut a text without splitting a surrogate pair.
 */
#include "src/utils/string_utils.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace kelta
{

namespace
{

constexpr std::u32string_view ALPHABET = U"ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

} // namespace

QStringList similar_strings(const QString& string)
{
    // Positions count characters, so work on code points.
    std::u32string candidate;
    for (const uint c : string.toUcs4()) {
        candidate.push_back(char32_t(c));
    }
    const std::u32string original = candidate;
    QStringList result;
    // A character from the alphabet yields 31 variants, a foreign one 32. The position is restored
    // before moving on, so two changes never add up.
    for (std::size_t i = 0; i < original.size(); ++i) {
        for (const char32_t symbol : ALPHABET) {
            if (original[i] == symbol) {
                continue;
            }
            candidate[i] = symbol;
            result << QString::fromUcs4(candidate.data(), qsizetype(candidate.size()));
        }
        candidate[i] = original[i];
    }
    return result;
}

QString without_last_character(const QString& text)
{
    qsizetype cut = 1;
    if (text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate()) {
        cut = 2;
    }
    // The minimum makes the cut 0 for an empty text, as chopped() must not be asked for more than
    // there is.
    return text.chopped(std::min(cut, text.size()));
}

QString first_characters(const QString& text, qsizetype count)
{
    // end counts UTF-16 units while seen counts characters; an unpaired surrogate counts as one.
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count && end < text.size(); ++seen) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace kelta
