/*
 * Keeps named fields in one map together with the flag that locks them. The constructor fills the
 * map through set_field and sets the flag last; from then on guard() makes set_field and
 * remove_field throw.
 */
#include "src/utils/immutable.h"

#include "src/errors/base_errors.h"

namespace kelta
{

namespace
{

QString flag_name()
{
    return QStringLiteral("_immutable");
}

} // namespace

Immutable::Immutable(const JsonValue::Object& fields)
{
    // Written straight to the map, so the flag takes the first place.
    m_fields.insert_or_assign(flag_name(), false);
    for (const auto& [name, value] : fields) {
        set_field(name, value);
    }
    set_field(flag_name(), true);
}

void Immutable::guard() const
{
    if (is_immutable()) {
        throw AttributeError(QStringLiteral("This object is immutable !"));
    }
}

void Immutable::set_field(const QString& name, const JsonValue& value)
{
    guard();
    m_fields.insert_or_assign(name, value);
}

void Immutable::remove_field(const QString& name)
{
    guard();
    if (!m_fields.erase(name)) {
        throw AttributeError(name);
    }
}

std::optional<JsonValue> Immutable::field(const QString& name) const
{
    const auto it = m_fields.find(name);
    return it == m_fields.end() ? std::nullopt : std::optional<JsonValue>(it->second);
}

bool Immutable::is_immutable() const
{
    // A flag of another kind than boolean counts as unset, as to_bool would throw on it.
    const auto flag = field(flag_name());
    return flag && flag->is_bool() && flag->to_bool();
}

} // namespace kelta
