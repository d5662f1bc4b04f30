#pragma once

#include "src/errors/base_errors.h"
#include "src/utils/json_value.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <string>

namespace kelta
{

// The one reader of JSON texts (files, stored columns, service answers), objects in the order written. One answer
// to each malformed input:
// - not JSON, invalid UTF-8 included: JsonError with the parser's own text;
// - a key written twice: the last value counts, at the place of the first (as the original program's reader);
// - a number that the program cannot hold exactly, an integer outside the signed 64 bits or a number beyond the
//   range of a double: JsonNumberError naming its place;
// - arrays and objects nested deeper than MAX_JSON_DEPTH: JsonError.
inline constexpr int MAX_JSON_DEPTH = 256;

// A JSON text that the reader refuses.
class JsonError : public ValueError
{
public:
    JsonError(const QString& message, const QString& summary)
        : ValueError(message)
        , m_summary(summary)
    {
    }
    // The message without any part of the text read ("parse error at line 1, column 14"), for the readers of
    // files that hold secrets.
    const QString& summary() const { return m_summary; }

private:
    QString m_summary;
};

// A number out of range. Its place is a JSON pointer ("/pages/2"); the message never shows the number.
class JsonNumberError : public JsonError
{
public:
    JsonNumberError(const QString& message, const QString& pointer)
        : JsonError(message, message)
        , m_pointer(pointer)
    {
    }
    const QString& pointer() const { return m_pointer; }

private:
    QString m_pointer;
};

// Any JSON value, scalars at the top included. Throws JsonError or JsonNumberError.
nlohmann::ordered_json parse_json(const QByteArray& text);

// A JSON object read from a file that holds secrets. Its ValueError never quotes the text: "not a JSON text
// (<summary>)" or "not a JSON object".
nlohmann::ordered_json parse_secret_json_object(const QByteArray& text);

// The JSON held in a UTF-8 file. Throws EnvironmentError "Cannot read <path>: <reason>" when the file cannot be
// read, and the errors of parse_json with the message "Invalid JSON in <path>: <reason>".
nlohmann::ordered_json read_json_file(const QString& path);

// The value as a JsonValue, keys in their order. A tree built in code may hold what no text gives: an unsigned
// integer above the signed 64 bits or a number that is not finite throws JsonNumberError, a binary value
// TypeError.
JsonValue to_json_value(const nlohmann::ordered_json& json);

// A JSON text (UTF-8) as a QString.
inline QString json_text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kelta
