#include "src/services/loggers/activity_extra_logger.h"

#include "src/errors/booking_activity_errors.h"
#include "src/errors/booking_activity_extra_errors.h"
#include "src/repositories/booking_activity_extra_repository.h"
#include "src/repositories/booking_activity_repository.h"
#include "src/utils/text_form.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace kelta
{

namespace
{

using Json = nlohmann::ordered_json;

const QString EXTRA_FIELD = QStringLiteral("extra_field");

// The column's form: UTF-8 characters as themselves, not as \u escapes.
QString encode(const JsonValue& metadata)
{
    return json_dumps(metadata, false);
}

JsonValue from_json(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::boolean:
        return JsonValue(json.get<bool>());
    case Json::value_t::number_integer:
        return JsonValue(json.get<qint64>());
    case Json::value_t::number_unsigned:
        if (json.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            throw ValueError(QStringLiteral("The stored activity extras hold an integer out of range."));
        }
        return JsonValue(qint64(json.get<std::uint64_t>()));
    case Json::value_t::number_float:
        return JsonValue(json.get<double>());
    case Json::value_t::string:
        return JsonValue(QString::fromStdString(json.get<std::string>()));
    case Json::value_t::array: {
        JsonValue::Array items;
        items.reserve(json.size());
        for (const Json& item : json) {
            items.push_back(from_json(item));
        }
        return JsonValue(std::move(items));
    }
    case Json::value_t::object: {
        JsonValue::Object members;
        for (auto it = json.begin(); it != json.end(); ++it) {
            members.insert_or_assign(QString::fromStdString(it.key()), from_json(it.value()));
        }
        return JsonValue(std::move(members));
    }
    default:
        return JsonValue();
    }
}

// A null or empty column is an empty list; any other text must be JSON.
JsonValue decode(const std::optional<QString>& metadata)
{
    if (!metadata || metadata->isEmpty()) {
        return JsonValue(JsonValue::Array());
    }
    Json json;
    try {
        json = Json::parse(metadata->toStdString());
    } catch (const Json::parse_error&) {
        throw ValueError(QStringLiteral("The stored activity extras are not valid JSON."));
    }
    return from_json(json);
}

// The stored entry's name is read before the new one's, so a new entry without a name only fails once there
// is a stored entry to compare it with.
bool same_field(const JsonValue& element, const JsonValue::Object& new_entry)
{
    if (!element.is_object()) {
        throw TypeError(QStringLiteral("An entry of the stored activity extras is not an object."));
    }
    const JsonValue::Object& stored = element.to_object();
    const auto it = stored.find(EXTRA_FIELD);
    const JsonValue stored_field = it == stored.end() ? JsonValue() : it->second;
    const auto new_field = new_entry.find(EXTRA_FIELD);
    if (new_field == new_entry.end()) {
        throw KeyError(repr(EXTRA_FIELD));
    }
    return stored_field == new_field->second;
}

void merge_entry(JsonValue::Array& entries, const JsonValue::Object& new_entry)
{
    for (JsonValue& element : entries) {
        if (same_field(element, new_entry)) {
            JsonValue::Object& stored = element.to_object();
            for (const auto& [key, value] : new_entry) {
                stored.insert_or_assign(key, value);
            }
            return;
        }
    }
    entries.push_back(JsonValue(new_entry));
}

} // namespace

bool ActivityExtraLogger::log_booking_activity_extra(const std::optional<QString>& activity, const JsonValue& metadata)
{
    const QString text = encode(metadata);
    try {
        BookingActivityExtraRepository::find_booking_activity_extra_by_activity(activity);
    } catch (const BookingActivityExtraNotFound&) {
        BookingActivityExtraRepository::insert_booking_activity_extra(
            BookingActivityExtra { .tablekey = std::nullopt, .activity = activity, .metadata = text });
        return true;
    }
    throw BookingActivityExtraAlreadyExist();
}

bool ActivityExtraLogger::add_extra_to_last_activity(const JsonValue& metadata)
{
    std::optional<QString> reference;
    try {
        reference = BookingActivityRepository::find_last_booking_activity().reference;
    } catch (const BookingActivityNotFound&) {
        return false;
    }
    log_booking_activity_extra(reference, metadata);
    return true;
}

bool ActivityExtraLogger::add_extra_activity(const JsonValue& metadata, const std::optional<QString>& activity)
{
    log_booking_activity_extra(activity, metadata);
    return true;
}

bool ActivityExtraLogger::merge_extras(const QString& activity, const JsonValue& metadata)
{
    if (!metadata.is_object() && !metadata.is_array()) {
        throw TypeError(QStringLiteral("Activity extras are an entry or a list of entries."));
    }
    BookingActivityExtra extra;
    try {
        extra = BookingActivityExtraRepository::find_booking_activity_extra_by_activity(activity);
    } catch (const BookingActivityExtraNotFound&) {
        return log_booking_activity_extra(activity, metadata);
    }
    JsonValue stored = decode(extra.metadata);
    if (stored.is_object()) {
        stored = JsonValue(JsonValue::Array { stored });
    }
    if (!stored.is_array()) {
        throw TypeError(QStringLiteral("The stored activity extras are not a list."));
    }
    const JsonValue::Array new_entries = metadata.is_array() ? metadata.to_array() : JsonValue::Array { metadata };
    for (const JsonValue& entry : new_entries) {
        if (!entry.is_object()) {
            throw TypeError(QStringLiteral("An activity extra is not an object."));
        }
        merge_entry(stored.to_array(), entry.to_object());
    }
    extra.metadata = encode(stored);
    BookingActivityExtraRepository::update_booking_activity_extra(extra);
    return true;
}

bool ActivityExtraLogger::update_extra_activity(
    const std::optional<QString>& activity, const JsonValue::Object& new_entry)
{
    BookingActivityExtra extra;
    try {
        extra = BookingActivityExtraRepository::find_booking_activity_extra_by_activity(activity);
    } catch (const BookingActivityExtraNotFound&) {
        return false;
    }
    JsonValue entries = decode(extra.metadata);
    if (!entries.is_array()) {
        throw TypeError(QStringLiteral("The stored activity extras are not a list."));
    }
    merge_entry(entries.to_array(), new_entry);
    extra.metadata = encode(entries);
    BookingActivityExtraRepository::update_booking_activity_extra(extra);
    return true;
}

} // namespace kelta
