/*
 * Turns the raw bytes of a code into trimmed text, shared by the scanner models.
 */
#include "src/services/electronic_components/scanner/scanner_interface.h"

#include <QStringDecoder>

namespace kelta
{

namespace
{

// Python's notion of white space: Unicode spaces plus the information separators 0x1C-0x1F.
bool is_white_space(QChar c)
{
    return c.isSpace() || (c.unicode() >= 0x1C && c.unicode() <= 0x1F);
}

} // namespace

std::optional<QString> decode_scanned_text(const QByteArray& bytes)
{
    // Stateless, so a character cut off at the end of the bytes is an error and is not held over
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_white_space(text.at(begin))) {
        ++begin;
    }
    // The bound on begin matters for text that is all white space: both meet, and the result is
    // empty, not none. For " AB" with CR LF, begin is 1 and end 3.
    while (end > begin && is_white_space(text.at(end - 1))) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace kelta
