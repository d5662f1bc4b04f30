#pragma once

#include "src/utils/json_value.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace kelta {

// What a page hands to the navigator: a map with keys such as "user_action" and "validation_type",
// or none.
using NavigationContext = std::optional<JsonValue::Object>;

// When a transition of a journey applies: a predicate over the navigation context.
class Navigation_condition
{
public:
    using Predicate = std::function<bool(const NavigationContext&)>;

    explicit Navigation_condition(Predicate condition_func);

    // The predicate's answer; it never fails for a condition read from a journey file.
    bool evaluate(const NavigationContext& context) const;

    // A condition of a journey file, in the fixed vocabulary of journeys/README.md: always, equals,
    // in, truthy, all, any, not. `place` is the condition's JSON pointer in `file`; anything else
    // throws ValueError naming both.
    static Navigation_condition from_json(const nlohmann::ordered_json& json, const QString& file,
        const QString& place);

    Predicate condition_func;
};

// The ValueError of a journey file that is not of the expected shape: the file, the place (a JSON
// pointer) and what is wrong.
[[noreturn]] void throw_journey_format_error(const QString& file, const QString& place, const QString& what);

// `place` followed by one more step of a JSON pointer ("~" and "/" escaped).
QString json_pointer_child(const QString& place, const QString& key);

} // namespace kelta
