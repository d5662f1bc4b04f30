/*
 * Turns the condition objects of a journey file into predicates and answers them against a page's
 * context. from_json hands the JSON to parse, which recurses for all, any and not and returns
 * nested closures; evaluate then just runs the outer one. The whole tree is checked while it is
 * built, so a malformed inner condition throws at load, not during navigation. JourneyPlace
 * travels down beside the JSON and grows by a step per level, so fail can name the exact spot.
 */
#include "ui/navigation_condition.h"

#include "src/errors/base_errors.h"
#include "src/utils/json_reader.h"
#include "src/utils/text_form.h"

#include <memory>
#include <vector>

namespace kelta
{

namespace
{

using Json = nlohmann::ordered_json;

using Where = JourneyPlace;

// The context value under `key`, or nothing when there is no context or no such key.
const JsonValue* context_value(const NavigationContext& context, const QString& key)
{
    if (!context) {
        return nullptr;
    }
    // The pointer leads into the caller's context and is good only while that context lives; the
    // predicates use it within a single call.
    auto it = context->find(key);
    return it == context->end() ? nullptr : &it->second;
}

bool is_number(const JsonValue& v)
{
    return v.is_integer() || v.is_double();
}

double as_double(const JsonValue& v)
{
    return v.is_integer() ? double(v.to_integer()) : v.to_double();
}

// 1 and 1.0 are the same number; a truth value is never a number.
bool same_value(const JsonValue& a, const JsonValue& b)
{
    // Values are compared as doubles only when at least one side is a double. Two integers go to
    // the plain comparison below, since neighbours above 2^53 can round to the same double.
    if (is_number(a) && is_number(b) && (a.is_double() || b.is_double())) {
        return as_double(a) == as_double(b);
    }
    return a == b;
}

// Empty texts, lists and maps, zero and none count as false.
bool truth(const JsonValue& v)
{
    if (v.is_null()) {
        return false;
    }
    if (v.is_bool()) {
        return v.to_bool();
    }
    if (v.is_integer()) {
        return v.to_integer() != 0;
    }
    if (v.is_double()) {
        return v.to_double() != 0.0;
    }
    // A text counts by its length, not its meaning: "0" and "false" are both true here.
    if (v.is_string()) {
        return !v.to_string().isEmpty();
    }
    if (v.is_array()) {
        return !v.to_array().empty();
    }
    return !v.to_object().empty();
}

JsonValue scalar(const Json& json, const Where& where)
{
    if (json.is_structured() || json.is_binary()) {
        where.fail(QStringLiteral("une valeur simple est attendue (texte, nombre, booléen ou null)"));
    }
    // Turns the number error of to_json_value into the ValueError of fail, so the message names
    // file and pointer.
    try {
        return to_json_value(json);
    } catch (const JsonNumberError&) {
        where.fail(JourneyPlace::NUMBER_TOO_LARGE);
    }
}

QString key_text(const Json& json, const Where& where)
{
    if (!json.is_string()) {
        where.fail(QStringLiteral("un nom de clé du contexte (texte) est attendu"));
    }
    return json_text(json.get<std::string>());
}

// The arguments object of an operator: exactly the keys given.
void expect_keys(const Json& json, const Where& where, std::initializer_list<const char*> keys)
{
    // Missing keys are looked for first, and member also rejects arguments that are not an object,
    // so the loop after this one runs over an object and only has to refuse extras.
    for (const char* key : keys) {
        where.member(json, key);
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) == keys.end()) {
            where.child(json_text(it.key())).fail(QStringLiteral("clé inattendue"));
        }
    }
}

using Predicate = Navigation_condition::Predicate;

// Declared ahead because parse_list and parse call each other.
Predicate parse(const Json& json, const Where& where);

std::vector<Predicate> parse_list(const Json& json, const Where& where)
{
    if (!json.is_array()) {
        where.fail(QStringLiteral("une liste de conditions est attendue"));
    }
    std::vector<Predicate> parts;
    for (std::size_t i = 0; i < json.size(); ++i) {
        parts.push_back(parse(json[i], where.item(i)));
    }
    return parts;
}

Predicate parse(const Json& json, const Where& where)
{
    // The single key is the operator, so begin() below can be read only after this check.
    if (!json.is_object() || json.size() != 1) {
        where.fail(QStringLiteral("une condition est un objet JSON à une seule clé"));
    }
    const std::string op = json.begin().key();
    const Json& args = json.begin().value();
    // The operator is a step of the pointer too: starting at "/c", {"any": [{"equals": {"key":
    // "k"}}]} fails at "/c/any/0/equals" because "value" is absent.
    const Where at = where.child(json_text(op));
    if (op == "always") {
        // {"always": false} is refused as well; true is the one accepted argument.
        if (args != Json(true)) {
            at.fail(QStringLiteral("la valeur true est attendue"));
        }
        return [](const NavigationContext&) { return true; };
    }
    if (op == "equals") {
        // Must come before args["key"]: operator[] on a const nlohmann object has undefined
        // behaviour when the key is missing.
        expect_keys(args, at, { "key", "value" });
        const QString key = key_text(args["key"], at.child(QStringLiteral("key")));
        const JsonValue expected = scalar(args["value"], at.child(QStringLiteral("value")));
        return [key, expected](const NavigationContext& context) {
            // An absent key never matches, even when expected is null, because context_value then
            // returns no pointer.
            const JsonValue* value = context_value(context, key);
            return value && same_value(*value, expected);
        };
    }
    if (op == "in") {
        expect_keys(args, at, { "key", "values" });
        const QString key = key_text(args["key"], at.child(QStringLiteral("key")));
        const Where values_at = at.child(QStringLiteral("values"));
        if (!args["values"].is_array()) {
            values_at.fail(QStringLiteral("une liste de valeurs est attendue"));
        }
        std::vector<JsonValue> values;
        for (std::size_t i = 0; i < args["values"].size(); ++i) {
            values.push_back(scalar(args["values"][i], values_at.item(i)));
        }
        return [key, values](const NavigationContext& context) {
            const JsonValue* value = context_value(context, key);
            return value
                && std::any_of(values.begin(), values.end(), [&](const JsonValue& v) { return same_value(*value, v); });
        };
    }
    if (op == "truthy") {
        const QString key = key_text(args, at);
        return [key](const NavigationContext& context) {
            const JsonValue* value = context_value(context, key);
            return value && truth(*value);
        };
    }
    if (op == "all") {
        // The closure owns the parsed parts. An empty list makes "all" true and "any" below false,
        // whatever the context.
        return [parts = parse_list(args, at)](const NavigationContext& context) {
            return std::all_of(parts.begin(), parts.end(), [&](const Predicate& p) { return p(context); });
        };
    }
    if (op == "any") {
        return [parts = parse_list(args, at)](const NavigationContext& context) {
            return std::any_of(parts.begin(), parts.end(), [&](const Predicate& p) { return p(context); });
        };
    }
    if (op == "not") {
        // With "x" absent from the context, {"not": {"truthy": "x"}} is true, since the inner
        // answer is false.
        return [part = parse(args, at)](const NavigationContext& context) { return !part(context); };
    }
    where.fail(QStringLiteral("condition inconnue %1").arg(repr(json_text(op))));
}

} // namespace

Navigation_condition::Navigation_condition(Predicate condition_func)
    : condition_func(std::move(condition_func))
{
}

bool Navigation_condition::evaluate(const NavigationContext& context) const
{
    return condition_func(context);
}

Navigation_condition Navigation_condition::from_json(const nlohmann::ordered_json& json, const JourneyPlace& place)
{
    return Navigation_condition(parse(json, place));
}

JourneyPlace JourneyPlace::child(const QString& key) const
{
    QString step = key;
    // The order matters: "a/b~c" becomes "a/b~0c" and then "a~1b~0c". Escaping "/" first would
    // turn its new "~1" into "~01".
    step.replace(QLatin1Char('~'), QStringLiteral("~0")).replace(QLatin1Char('/'), QStringLiteral("~1"));
    return { file, pointer + QLatin1Char('/') + step };
}

JourneyPlace JourneyPlace::item(std::size_t index) const
{
    return child(QString::number(index));
}

void JourneyPlace::fail(const QString& what) const
{
    throw ValueError(QStringLiteral("Journey invalide dans %1 à %2 : %3").arg(file, pointer, what));
}

void JourneyPlace::expect_object(const nlohmann::ordered_json& json) const
{
    if (!json.is_object()) {
        fail(QStringLiteral("un objet JSON est attendu"));
    }
}

const nlohmann::ordered_json& JourneyPlace::member(const nlohmann::ordered_json& json, const char* key) const
{
    expect_object(json);
    const auto it = json.find(key);
    if (it == json.end()) {
        fail(QStringLiteral("la clé '%1' est absente").arg(QLatin1String(key)));
    }
    return *it;
}

} // namespace kelta
