#pragma once

#include "src/entities/actions.h"

#include <QString>

namespace kelta
{

// Reads the action that a seven-character booking code carries in its last character.
class EmbeddedActionParser
{
public:
    // DROPOFF for a final d or D, CHECKOUT for c or C. Throws ValueError("Invalid opening code: <code> is not an
    // embedded action opening code.") for a code of any other kind.
    static Actions get_action(const QString& opening_code);
};

} // namespace kelta
