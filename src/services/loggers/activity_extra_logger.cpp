/*
 * Keeps the extras of a booking activity as JSON text in one row per activity reference. The add
 * methods lead to log_booking_activity_extra, which inserts a row and refuses a second one for the
 * same activity. The merging methods read the row, decode it, change the list in memory through
 * merge_entry and write it back once at the end, so an error on the way leaves the stored row as
 * it was.
 */
#include "src/services/loggers/activity_extra_logger.h"

#include "src/errors/booking_activity_errors.h"
#include "src/errors/booking_activity_extra_errors.h"
#include "src/repositories/booking_activity_extra_repository.h"
#include "src/repositories/booking_activity_repository.h"
#include "src/utils/json_reader.h"
#include "src/utils/text_form.h"

namespace kelta
{

namespace
{

const QString EXTRA_FIELD = QStringLiteral("extra_field");

// The column's form: UTF-8 characters as themselves, not as \u escapes.
QString encode(const JsonValue& metadata)
{
    return json_dumps(metadata, false);
}

// A null or empty column is an empty list; any other text must be JSON.
JsonValue decode(const std::optional<QString>& metadata)
{
    if (!metadata || metadata->isEmpty()) {
        return JsonValue(JsonValue::Array());
    }
    try {
        return to_json_value(parse_json(metadata->toUtf8()));
    } catch (const JsonNumberError&) {
        throw ValueError(QStringLiteral("The stored activity extras hold an integer out of range."));
    } catch (const JsonError&) {
        throw ValueError(QStringLiteral("The stored activity extras are not valid JSON."));
    }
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
    // A stored entry without the field is compared as a default value, so it is passed over for a
    // named new entry instead of raising an error.
    const JsonValue stored_field = it == stored.end() ? JsonValue() : it->second;
    const auto new_field = new_entry.find(EXTRA_FIELD);
    if (new_field == new_entry.end()) {
        throw KeyError(repr(EXTRA_FIELD));
    }
    return stored_field == new_field->second;
}

// Only the first match is changed, and its keys that the new entry lacks are kept: {"extra_field":
// "a", "value": 1, "x": 5} merged with {"extra_field": "a", "value": 2} gives value 2 and still x
// 5. With an empty list no names are compared and the entry is simply appended.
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
        // Only the existence of the row matters, so the result is dropped: not being found is the
        // normal way to the insert, and a row that is found leads to the throw below.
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
    // Outside the try block, so the error for an activity that already has extras reaches the
    // caller and is not turned into false.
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
    // Checked before the lookup, so that a bare number or text is refused even when the activity
    // has no row yet.
    if (!metadata.is_object() && !metadata.is_array()) {
        throw TypeError(QStringLiteral("Activity extras are an entry or a list of entries."));
    }
    BookingActivityExtra extra;
    try {
        extra = BookingActivityExtraRepository::find_booking_activity_extra_by_activity(activity);
    } catch (const BookingActivityExtraNotFound&) {
        // On this path the entries are neither checked nor joined: two entries with the same name
        // stay two. Against an existing row the second would be merged into the first.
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
        // The check runs entry by entry, but the merges so far exist only in `stored`: a bad third
        // entry discards the first two as well.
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
    // A stored single entry is refused here, whereas merge_extras wraps it into a list of one.
    if (!entries.is_array()) {
        throw TypeError(QStringLiteral("The stored activity extras are not a list."));
    }
    merge_entry(entries.to_array(), new_entry);
    extra.metadata = encode(entries);
    BookingActivityExtraRepository::update_booking_activity_extra(extra);
    return true;
}

} // namespace kelta
