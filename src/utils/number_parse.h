#pragma once

#include <QStringView>

#include <optional>

namespace kelta
{

// Reads an integer setting the way the original read them: blanks around it allowed, an optional
// sign, decimal digits (single underscores between digits allowed). Nothing else; no range test
// beyond what 64 bits hold.
std::optional<qint64> parse_int(QStringView text);

} // namespace kelta
