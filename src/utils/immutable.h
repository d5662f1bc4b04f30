#pragma once

#include "src/utils/json_value.h"

#include <QString>

#include <optional>

namespace kelta
{

// An object whose fields can no longer be set, changed or removed once its construction has ended.
// Fields are named values; every write and removal, the `_immutable` flag included, passes through
// one guard that throws AttributeError("This object is immutable !") once the flag is set.
class Immutable
{
public:
    // Fields given here are set before the flag, as a derived object's construction sets its own.
    explicit Immutable(const JsonValue::Object& fields = {});
    virtual ~Immutable() = default;

    void set_field(const QString& name, const JsonValue& value);
    void remove_field(const QString& name);
    std::optional<JsonValue> field(const QString& name) const;
    bool is_immutable() const;

private:
    void guard() const;

    JsonValue::Object m_fields;
};

} // namespace kelta
