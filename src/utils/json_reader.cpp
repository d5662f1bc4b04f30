/*
 * Reads JSON texts by running nlohmann's event parser into Builder, which hands each event to the
 * library's tree builder and follows the path of the current value. The path gives refused numbers
 * their JSON pointer and limits the nesting. parse_json turns the library's exceptions into
 * JsonError; read_json_file adds the file's path to the message, and parse_secret_json_object
 * passes on only the summary. to_json_value is a separate recursive walk over a finished tree and
 * repeats the number checks, since a tree need not come from a text.
 */
#include "src/utils/json_reader.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace kelta
{

namespace
{

using Json = nlohmann::ordered_json;

// One level of the place being read: an index in an array or a key in an object.
struct Step
{
    bool in_array = false;
    // One before the first item: the first increment wraps round to 0.
    std::size_t index = std::size_t(-1);
    std::string key;
};

// A key as one step of a JSON pointer ("~" and "/" escaped).
QString pointer_step(const QString& key)
{
    // "~" has to be replaced first, or the "~" of a new "~1" would be escaped again. "a/b~c"
    // becomes "a~1b~0c".
    QString step = key;
    return step.replace(QLatin1Char('~'), QStringLiteral("~0")).replace(QLatin1Char('/'), QStringLiteral("~1"));
}

// JsonNumberError is not one of the library's exceptions, so it leaves parse_json without being
// rewritten there.
[[noreturn]] void number_out_of_range(const QString& pointer)
{
    throw JsonNumberError(QStringLiteral("number out of range at '%1'").arg(pointer), pointer);
}

// nlohmann's DOM builder, with the place of each value followed, so that the numbers it cannot hold and the
// nesting depth are refused where they stand. The parser calls these by name.
class Builder
{
public:
    explicit Builder(Json& root)
        : m_dom(root)
    {
    }

    bool null()
    {
        next_value();
        return m_dom.null();
    }
    bool boolean(bool value)
    {
        next_value();
        return m_dom.boolean(value);
    }
    bool number_integer(Json::number_integer_t value)
    {
        next_value();
        return m_dom.number_integer(value);
    }
    bool number_unsigned(Json::number_unsigned_t value)
    {
        // The parser sends integers without a minus sign here and negative ones to number_integer,
        // so only the upper bound needs a test: 9223372036854775808 is refused.
        next_value();
        if (value > Json::number_unsigned_t(std::numeric_limits<qint64>::max())) {
            number_out_of_range(pointer());
        }
        return m_dom.number_unsigned(value);
    }
    // The lexeme is the number as written. 1e20 has an exponent and is kept as a double;
    // 18446744073709551616 has neither point nor exponent and is refused.
    bool number_float(Json::number_float_t value, const std::string& lexeme)
    {
        next_value();
        // The parser makes an integer too large for 64 bits a float: refused, not rounded.
        if (lexeme.find_first_of(".eE") == std::string::npos) {
            number_out_of_range(pointer());
        }
        return m_dom.number_float(value, lexeme);
    }
    bool string(std::string& value)
    {
        next_value();
        return m_dom.string(value);
    }
    bool binary(Json::binary_t& value)
    {
        next_value();
        return m_dom.binary(value);
    }
    bool start_object(std::size_t length)
    {
        // The container is first counted as an item of its parent; only then does it get a step of
        // its own.
        next_value();
        enter(false);
        return m_dom.start_object(length);
    }
    bool key(std::string& key)
    {
        // The innermost step is the object that the key belongs to. The key stays there while its
        // value is read, so the value's pointer ends in it.
        m_path.back().key = key;
        return m_dom.key(key);
    }
    bool end_object()
    {
        m_path.pop_back();
        return m_dom.end_object();
    }
    bool start_array(std::size_t length)
    {
        next_value();
        enter(true);
        return m_dom.start_array(length);
    }
    bool end_array()
    {
        m_path.pop_back();
        return m_dom.end_array();
    }
    template <typename Exception> bool parse_error(std::size_t position, const std::string& token, const Exception& e)
    {
        // 406: a float beyond the range of a double, refused by the parser before it is handed over.
        if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>) {
            if (e.id == 406) {
                // number_float was not called for this number, so in an array the index still
                // stands at the item before. For [1, 1e999] it is 0 and the copy is moved on to
                // give "/1". In an object the key is already the right one.
                std::vector<Step> path = m_path;
                if (!path.empty() && path.back().in_array) {
                    ++path.back().index;
                }
                number_out_of_range(pointer_of(path));
            }
        }
        // The tree builder throws the exception it is given, and parse_json catches it.
        return m_dom.parse_error(position, token, e);
    }

private:
    // A value begins: in an array it is the next item.
    void next_value()
    {
        // Nothing to count for the top value, whose path is empty, or in an object, where key()
        // names the place.
        if (!m_path.empty() && m_path.back().in_array) {
            ++m_path.back().index;
        }
    }

    void enter(bool array)
    {
        // The path has one step for each open container, so with 256 open the next one is refused.
        // This also bounds the recursion of converted() for trees that come from parse_json.
        if (m_path.size() >= std::size_t(MAX_JSON_DEPTH)) {
            const QString message
                = QStringLiteral("arrays and objects nested deeper than %1 levels at '%2'").arg(MAX_JSON_DEPTH);
            // The first arg() has filled in the depth, which leaves '%2' as the lowest marker for
            // the pointer.
            throw JsonError(message.arg(pointer()), message.arg(pointer()));
        }
        m_path.push_back(Step { array, std::size_t(-1), {} });
    }

    QString pointer() const { return pointer_of(m_path); }

    static QString pointer_of(const std::vector<Step>& path)
    {
        QString text;
        for (const Step& step : path) {
            text
                += QLatin1Char('/') + (step.in_array ? QString::number(step.index) : pointer_step(json_text(step.key)));
        }
        return text;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::vector<Step> m_path;
};

// The parser's message up to the place, without the text it quotes after it.
QString summary_of(const Json::exception& e, const QString& message)
{
    // The library puts the quoted text after the position, so the capture ends before it. A
    // message without a position is reduced to the error's number.
    static const QRegularExpression place(QStringLiteral("(parse error at line \\d+, column \\d+)"));
    const QRegularExpressionMatch match = place.match(message);
    if (match.hasMatch()) {
        return match.captured(1);
    }
    return QStringLiteral("JSON error %1").arg(e.id);
}

// Works depth first and extends the pointer at each level, so that an error deep in the tree can
// name its place. The top value has the empty pointer.
JsonValue converted(const Json& json, const QString& pointer)
{
    switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return JsonValue();
    case Json::value_t::boolean:
        return JsonValue(json.get<bool>());
    case Json::value_t::number_integer:
        return JsonValue(qint64(json.get<Json::number_integer_t>()));
    case Json::value_t::number_unsigned:
        // The cast below would turn a larger value into a negative number.
        if (json.get<Json::number_unsigned_t>() > Json::number_unsigned_t(std::numeric_limits<qint64>::max())) {
            number_out_of_range(pointer);
        }
        return JsonValue(qint64(json.get<Json::number_unsigned_t>()));
    case Json::value_t::number_float:
        if (!std::isfinite(json.get<double>())) {
            number_out_of_range(pointer);
        }
        return JsonValue(json.get<double>());
    case Json::value_t::string:
        return JsonValue(json_text(json.get_ref<const std::string&>()));
    case Json::value_t::array: {
        JsonValue::Array items;
        items.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            items.push_back(converted(json[i], pointer + QLatin1Char('/') + QString::number(i)));
        }
        return JsonValue(std::move(items));
    }
    case Json::value_t::object: {
        JsonValue::Object members;
        for (auto it = json.begin(); it != json.end(); ++it) {
            const QString key = json_text(it.key());
            // insert_or_assign searches the members from the start each time, so the cost grows
            // with the square of the number of keys.
            members.insert_or_assign(key, converted(it.value(), pointer + QLatin1Char('/') + pointer_step(key)));
        }
        return JsonValue(std::move(members));
    }
    // Leaves the switch for the TypeError below; the other cases return or throw.
    case Json::value_t::binary:
        break;
    }
    throw TypeError(QStringLiteral("The value at '%1' is not a JSON value").arg(pointer));
}

} // namespace

nlohmann::ordered_json parse_json(const QByteArray& text)
{
    Json root;
    Builder builder(root);
    try {
        // The result needs no test, because a syntax error arrives as an exception. The partly
        // built root is then dropped.
        Json::sax_parse(text.constBegin(), text.constEnd(), &builder);
    } catch (const Json::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        throw JsonError(message, summary_of(e, message));
    }
    return root;
}

nlohmann::ordered_json parse_secret_json_object(const QByteArray& text)
{
    Json json;
    try {
        // Number errors are caught here too, as JsonNumberError derives from JsonError.
        json = parse_json(text);
    } catch (const JsonError& e) {
        throw ValueError(QStringLiteral("not a JSON text (%1)").arg(e.summary()));
    }
    if (!json.is_object()) {
        throw ValueError(QStringLiteral("not a JSON object"));
    }
    return json;
}

nlohmann::ordered_json read_json_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EnvironmentError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray content = file.readAll();
    // readAll returns what it has when reading fails, so without this test a read error would show
    // up as broken JSON.
    if (file.error() != QFileDevice::NoError) {
        throw EnvironmentError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const QString prefix = QStringLiteral("Invalid JSON in %1: ").arg(path);
    try {
        return parse_json(content);
    } catch (const JsonNumberError& e) {
        throw JsonNumberError(prefix + e.message(), e.pointer());
    } catch (const JsonError& e) {
        // The summary gets the prefix as well, so it still names the file.
        throw JsonError(prefix + e.message(), prefix + e.summary());
    }
}

JsonValue to_json_value(const nlohmann::ordered_json& json)
{
    return converted(json, QString());
}

} // namespace kelta
