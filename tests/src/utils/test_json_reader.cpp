// The one JSON reader and its conversion: one answer to each malformed input.

#include "src/utils/json_reader.h"

#include "tests/support/expect_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelta
{
namespace
{

using Json = nlohmann::ordered_json;
using test::expect_error;
using test::thrown;
using test::Thrown;
using test::thrown_by;

// Depth counts the arrays, and the innermost is empty: nested(2) is [[]].
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// The pointer of the innermost of `depth` nested arrays.
QString innermost(int depth)
{
    // The outermost array has the empty pointer, hence the loop starts at 1: depth 3 gives /0/0.
    QString pointer;
    for (int i = 1; i < depth; ++i) {
        pointer += QStringLiteral("/0");
    }
    return pointer;
}

// The message of a refused number, shared by the reader's and the conversion's tests so that both
// are held to the same words. An empty pointer means the top value.
QString number_error(const QString& pointer)
{
    return QStringLiteral("number out of range at '%1'").arg(pointer);
}

// Each text is either read and written back, or refused with an exact error type and message. Some
// messages are the JSON library's own wording, so an update that rephrases them would fail here.
TEST(JsonReader, OneAnswerToEachMalformedInput)
{
    struct Row
    {
        const char* name;
        // Bytes rather than a QString, since some rows hold invalid UTF-8.
        QByteArray text;
        // None: read, and the value written in JSON again is `dumped`.
        std::optional<Thrown> error;
        std::string dumped = {};
    };
    // The 256 is written out while the rows use MAX_JSON_DEPTH, so the constant and this text have
    // to change together. The %1 takes the pointer of the first array that is too deep.
    const QString depth_error = QStringLiteral("arrays and objects nested deeper than 256 levels at '%1'");
    // Integers must fit the signed 64 bits: 9223372036854775807 is read and one more is refused,
    // although the library can hold it as unsigned. 18446744073709551616 is refused too instead of
    // becoming a rounded double. A float too large is an error, yet one too small is 0.0. In
    // pointers a / inside a key is written ~1 and a ~ is written ~0, so x/y~z becomes x~1y~0z.
    const std::vector<Row> rows {
        { "keys keep their written order", R"({"b": 1, "a": [true, null, "é"]})", std::nullopt,
            R"({"b":1,"a":[true,null,"é"]})" },
        { "a key written twice: the last value at the first place", R"({"a": 1, "b": 2, "a": 3})", std::nullopt,
            R"({"a":3,"b":2})" },
        { "a scalar at the top", "42", std::nullopt, "42" },
        { "a UTF-8 byte-order mark is skipped", "\xEF\xBB\xBF{}", std::nullopt, "{}" },
        { "largest integer", "[9223372036854775807, -9223372036854775808]", std::nullopt,
            "[9223372036854775807,-9223372036854775808]" },
        { "a float too small to hold is zero", "1e-400", std::nullopt, "0.0" },
        { "integer above the signed 64 bits", "[1, 9223372036854775808]",
            thrown<JsonNumberError>(number_error(QStringLiteral("/1"))) },
        { "integer above the unsigned 64 bits", R"({"a": {"b": 18446744073709551616}})",
            thrown<JsonNumberError>(number_error(QStringLiteral("/a/b"))) },
        { "integer below the signed 64 bits", "-9223372036854775809",
            thrown<JsonNumberError>(number_error(QString())) },
        { "float beyond the range of a double", R"({"x/y~z": [0, 1e400]})",
            thrown<JsonNumberError>(number_error(QStringLiteral("/x~1y~0z/1"))) },
        { "nesting at the limit", nested(MAX_JSON_DEPTH), std::nullopt,
            std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']') },
        { "nesting beyond the limit", nested(MAX_JSON_DEPTH + 1),
            thrown<JsonError>(depth_error.arg(innermost(MAX_JSON_DEPTH + 1))) },
        { "invalid UTF-8 in a text", "\"a\xFF\"",
            thrown<JsonError>(QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 3: syntax "
                                             "error while parsing value - invalid string: ill-formed UTF-8 byte; last "
                                             "read: '\"a\uFFFD'")) },
        { "invalid UTF-8 outside a text", "\xFF",
            thrown<JsonError>(QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 1: syntax "
                                             "error while parsing value - invalid literal; last read: '\uFFFD'")) },
        { "empty text", "",
            thrown<JsonError>(QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 1: syntax "
                                             "error while parsing value - unexpected end of input; expected '[', "
                                             "'{', or a literal")) },
        { "unterminated object", "{",
            thrown<JsonError>(QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 2: syntax "
                                             "error while parsing object key - unexpected end of input; expected "
                                             "string literal")) },
        { "text after the value", "1 2",
            thrown<JsonError>(QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 3: syntax "
                                             "error while parsing value - unexpected number literal; expected end of "
                                             "input")) },
        { "NaN is no JSON", "NaN",
            thrown<JsonError>(QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 1: syntax "
                                             "error while parsing value - invalid literal; last read: 'N'")) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<Json> json;
        // A call that throws nothing compares equal to an empty expectation, so one check covers
        // both kinds of row.
        EXPECT_EQ(thrown_by([&] { json = parse_json(row.text); }), row.error);
        if (!row.error) {
            ASSERT_TRUE(json);
            EXPECT_EQ(json->dump(), row.dumped);
            // What the reader gives, the conversion takes.
            EXPECT_EQ(thrown_by([&] { to_json_value(*json); }), std::nullopt);
        }
    }
}

// The full message carries the last text read, here "S2": tru}, which would give away part of a
// secret text. summary() keeps only the position, and parse_secret_json_object words its
// ValueError in the same way.
TEST(JsonReader, SummaryOfARefusedTextQuotesNothingOfIt)
{
    // The word true breaks off at the closing brace, the 20th character, and the column points
    // there.
    const auto error = expect_error<JsonError>([] { parse_json(R"({"S1": 7, "S2": tru})"); },
        QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 20: syntax error while parsing "
                       "value - invalid literal; last read: '\"S2\": tru}'"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->summary(), QStringLiteral("parse error at line 1, column 20"));

    expect_error<ValueError>([] { parse_secret_json_object(R"({"S1": 7, "S2": tru})"); },
        QStringLiteral("not a JSON text (parse error at line 1, column 20)"));
    // The pointer names the key, but the number itself stays out of the message.
    expect_error<ValueError>([] { parse_secret_json_object(R"({"S1": 99999999999999999999})"); },
        QStringLiteral("not a JSON text (number out of range at '/S1')"));
    expect_error<ValueError>([] { parse_secret_json_object("[13, 7, 17]"); }, QStringLiteral("not a JSON object"));
    EXPECT_EQ(parse_secret_json_object(R"({"S1": 13})").dump(), R"({"S1":13})");
}

TEST(JsonReader, ConversionKeepsKindsAndOrder)
{
    const JsonValue value = to_json_value(parse_json(R"({"z": [1, 1.5, "t", false, null], "a": {}})"));
    const JsonValue expected(JsonValue::Object { { QStringLiteral("z"),
                                                     JsonValue(JsonValue::Array { JsonValue(1), JsonValue(1.5),
                                                         JsonValue("t"), JsonValue(false), JsonValue() }) },
        { QStringLiteral("a"), JsonValue(JsonValue::Object {}) } });
    EXPECT_EQ(value, expected);
    // Checks the order by itself, so the test does not depend on whether == looks at it. With z
    // written before a, sorted keys would fail.
    EXPECT_EQ(value.to_object().keys(), (std::vector<QString> { QStringLiteral("z"), QStringLiteral("a") }));
}

// A tree built in code can hold what no text gives; the conversion answers as the reader does.
TEST(JsonReader, ConversionRefusesWhatATreeBuiltInCodeCannotBe)
{
    struct Row
    {
        const char* name;
        Json json;
        Thrown error;
    };
    // The library takes a list holding one pair with a text first as an object, which puts the
    // number at /n; Json::array states that a list is meant. The binary value is the whole tree,
    // so its pointer is empty, and it gets a TypeError because its kind has no place in JSON.
    const std::vector<Row> rows {
        { "unsigned above the signed 64 bits", Json { { "n", std::numeric_limits<std::uint64_t>::max() } },
            thrown<JsonNumberError>(number_error(QStringLiteral("/n"))) },
        { "not a number", Json::array({ 1, std::numeric_limits<double>::quiet_NaN() }),
            thrown<JsonNumberError>(number_error(QStringLiteral("/1"))) },
        { "binary", Json::binary({ 1, 2 }), thrown<TypeError>(QStringLiteral("The value at '' is not a JSON value")) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(thrown_by([&] { to_json_value(row.json); }), row.error);
    }
}

TEST(JsonReader, FileErrorsNameThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.json"));
    // Has to run before the file is created below, as the missing file is what is tested.
    expect_error<EnvironmentError>(
        [&] { read_json_file(path); }, QStringLiteral("Cannot read %1: No such file or directory").arg(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The number is 2 to the power 65 and the third item of its array, hence the pointer /a/2.
    file.write(R"({"a": [1, 2, 36893488147419103232]})");
    // Closing writes out what is still buffered; without it the reader could find an empty file.
    file.close();
    const auto error = expect_error<JsonNumberError>(
        [&] { read_json_file(path); }, QStringLiteral("Invalid JSON in %1: number out of range at '/a/2'").arg(path));
    ASSERT_TRUE(error);
    // The path is added to the message, but the pointer must stay available on its own.
    EXPECT_EQ(error->pointer(), QStringLiteral("/a/2"));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"a\": ]");
    file.close();
    // The ] is character 7, where a value was due after the colon.
    expect_error<JsonError>([&] { read_json_file(path); },
        QStringLiteral("Invalid JSON in %1: [json.exception.parse_error.101] parse error at line 1, column 7: syntax "
                       "error while parsing value - unexpected ']'; expected '[', '{', or a literal")
            .arg(path));
}

} // namespace
} // namespace kelta
