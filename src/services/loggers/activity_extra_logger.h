#pragma once

#include "src/utils/json_value.h"

#include <QString>

#include <optional>

namespace kelta
{

// Attaches the answers collected along a journey (the activity extras) to a booking activity, as one row of
// tarnelbkg_booking_activity_extra per activity reference. The extras are a list of entries or one entry, each
// entry an ordered object, normally {"extra_field": name, "value": answer}. The column holds them as JSON text
// with ", " and ": " separators, keys in their order and non-ASCII characters as themselves:
//     [{"extra_field": "drivingLicence", "value": true}, {"extra_field": "repair_order", "value": "validé"}]
class ActivityExtraLogger
{
public:
    // Stores the extras for the activity. Throws BookingActivityExtraAlreadyExist when the activity already has
    // a row (nothing is written then). A null reference never matches a stored row.
    static bool log_booking_activity_extra(const std::optional<QString>& activity, const JsonValue& metadata);
    // log_booking_activity_extra for the newest booking activity of the table; false, writing nothing, when
    // there is no booking activity at all.
    static bool add_extra_to_last_activity(const JsonValue& metadata);
    // log_booking_activity_extra with its arguments the other way round.
    static bool add_extra_activity(const JsonValue& metadata, const std::optional<QString>& activity);
    // Merges one entry into the stored list: into the first entry with the same "extra_field" (its keys take the
    // new values in place, new keys go last), else appended; then the whole list is written again. False when the
    // activity has no row. A stored text that is not JSON throws ValueError; one that is not a list, or an entry
    // met before the match that is not an object, TypeError; a new entry without "extra_field" against a
    // non-empty list, KeyError. In each of these cases nothing is written.
    static bool update_extra_activity(const std::optional<QString>& activity, const JsonValue::Object& new_entry);
    // Attaches `metadata` (one entry or a list of entries) to the activity without losing what it holds: with no
    // row yet, the row is written with `metadata` as it comes; otherwise each entry is merged into the stored list
    // as update_extra_activity does (a stored single entry counts as a list of one) and the list is written again.
    // Always true. The errors of update_extra_activity, with nothing written; `metadata` of another kind than an
    // entry or a list throws TypeError.
    static bool merge_extras(const QString& activity, const JsonValue& metadata);
};

} // namespace kelta
