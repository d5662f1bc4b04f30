#pragma once

#include "src/utils/json_value.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace kelta
{

// What a page hands to the navigator: a map with keys such as "user_action" and "validation_type",
// or none.
using NavigationContext = std::optional<JsonValue::Object>;

// A place in a journey file: the file and a JSON pointer into it. Failures name both.
struct JourneyPlace
{
    QString file;
    QString pointer;

    // One more step of the pointer ("~" and "/" escaped).
    JourneyPlace child(const QString& key) const;
    JourneyPlace item(std::size_t index) const;

    // The failure of a number that the program cannot hold, wherever it stands in the file.
    static inline const QString NUMBER_TOO_LARGE = QStringLiteral("nombre trop grand");

    // Throws the ValueError of a journey file that is not of the expected shape.
    [[noreturn]] void fail(const QString& what) const;
    void expect_object(const nlohmann::ordered_json& json) const;
    // The member `key` of `json`, which must be an object that holds it.
    const nlohmann::ordered_json& member(const nlohmann::ordered_json& json, const char* key) const;
};

// When a transition of a journey applies: a predicate over the navigation context.
class Navigation_condition
{
public:
    using Predicate = std::function<bool(const NavigationContext&)>;

    explicit Navigation_condition(Predicate condition_func);

    // The predicate's answer; it never fails for a condition read from a journey file.
    bool evaluate(const NavigationContext& context) const;

    // A condition of a journey file, in the fixed vocabulary of journeys/README.md: always, equals,
    // in, truthy, all, any, not. Anything else throws ValueError naming the place.
    static Navigation_condition from_json(const nlohmann::ordered_json& json, const JourneyPlace& place);

    Predicate condition_func;
};

} // namespace kelta
