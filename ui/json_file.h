#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace kelta
{

// The JSON held in a UTF-8 file, objects in the order they are written.
// Throws EnvironmentError when the file cannot be read and ValueError when its content is not JSON
// (invalid UTF-8 included); both name the path.
nlohmann::ordered_json read_json_file(const QString& path);

// A JSON text as a QString (UTF-8).
inline QString json_text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kelta
