/*
 * Checks how the extras of a booking activity, entries with a field name and a value, are written
 * to and changed in one database column of JSON text. The tests prepare rows with plain SQL, call
 * the logger, then read the column back and compare it as exact text, so spacing, key order and
 * escapes all count. Adding refuses a second row for a reference, updating changes one entry of a
 * stored list, and merging creates the row or combines with what it holds. Refused calls are
 * followed by a look at the table, which must be unchanged.
 */
#include "src/services/loggers/activity_extra_logger.h"

#include "src/errors/errors.h"
#include "src/services/loggers/opening_activity.h"
#include "tests/src/services/loggers/logger_test_support.h"
#include "ui/app_state.h"

#include <gtest/gtest.h>

#include <functional>

using kelta::ActivityExtraLogger;
using kelta::DbValue;
using kelta::JsonValue;
using kelta::test::expect_error;

namespace
{

// Puts extra_field ahead of value. Objects are written in insertion order, so the expected texts
// in the tests depend on this order.
JsonValue::Object entry(const QString& field, const JsonValue& value)
{
    return JsonValue::Object { { QStringLiteral("extra_field"), JsonValue(field) },
        { QStringLiteral("value"), value } };
}

class ActivityExtraLoggerTest : public kelta::test::LoggerTest
{
protected:
    // No time is given, so rows differ in age only by the order in which they are inserted. A null
    // reference is allowed and makes an activity without one. Lockersystem 1 is the row that the
    // base fixture's SetUp inserts.
    void insert_activity_row(const DbValue& reference)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, cellnumber) "
                                    "VALUES (?, 1, 3)"),
            { reference });
    }

    // Goes around the logger, so a test can store what the logger would not write itself, such as
    // broken JSON or a null column.
    void insert_extra_row(const QString& activity, const DbValue& metadata)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES (?, ?)"),
            { activity, metadata });
    }

    // The metadata of the only row for the activity.
    DbValue metadata_of(const QString& activity)
    {
        const auto rows = db().query(
            QStringLiteral("SELECT metadata FROM tarnelbkg_booking_activity_extra WHERE activity = ?"), { activity });
        // Besides finding the row, this makes each caller check that the activity has no second
        // one.
        EXPECT_EQ(rows.size(), 1u);
        // The check above records a failure but does not stop the function, so an empty result
        // must not be indexed. The caller then compares with a null value.
        return rows.empty() ? DbValue() : rows[0].at(QStringLiteral("metadata"));
    }
};

TEST_F(ActivityExtraLoggerTest, ExtrasAreStoredAsTheOriginalsJsonText)
{
    struct Case
    {
        const char* name;
        JsonValue metadata;
        QString text;
    };
    const std::vector<Case> cases {
        { "two entries",
            JsonValue::Array { entry(QStringLiteral("drivingLicence"), true),
                entry(QStringLiteral("repair_order"), QStringLiteral("validé")) },
            QStringLiteral(
                R"([{"extra_field": "drivingLicence", "value": true}, {"extra_field": "repair_order", "value": "validé"}])") },
        { "empty list", JsonValue::Array(), QStringLiteral("[]") },
        { "none", JsonValue(), QStringLiteral("null") },
        { "rating entry", entry(QStringLiteral("customerRating"), QStringLiteral("4")),
            QStringLiteral(R"({"extra_field": "customerRating", "value": "4"})") },
        { "keys in insertion order",
            JsonValue::Array { JsonValue::Object { { QStringLiteral("value"), JsonValue(false) },
                { QStringLiteral("extra_field"), JsonValue(QStringLiteral("z")) },
                { QStringLiteral("a"), JsonValue(qint64(-12)) }, { QStringLiteral("n"), JsonValue(nullptr) } } },
            QStringLiteral(R"([{"value": false, "extra_field": "z", "a": -12, "n": null}])") },
        { "escapes",
            JsonValue::Array { entry(QStringLiteral("note"),
                QStringLiteral("a\"b\\c\b\f\n\r\t") + QChar(0x1f) + QChar(0x01) + QStringLiteral("/é€😀")) },
            QStringLiteral(R"([{"extra_field": "note", "value": "a\"b\\c\b\f\n\r\t\u001f\u0001/é€😀"}])") },
        { "numbers", JsonValue::Array { JsonValue(1.5), JsonValue(qint64(120000)) }, QStringLiteral("[1.5, 120000]") },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An activity can have one row only and the rows of earlier cases stay in the table, so
        // each case takes its own name: act1, act2 and so on.
        const QString activity = QStringLiteral("act%1").arg(++index);
        EXPECT_TRUE(ActivityExtraLogger::log_booking_activity_extra(activity, c.metadata));
        EXPECT_EQ(metadata_of(activity), DbValue(c.text));
    }
}

TEST_F(ActivityExtraLoggerTest, ASecondRowForAnActivityIsRefusedAndTheFirstKept)
{
    // The first round stores an empty list, to show that a row without any entries still counts as
    // existing and blocks a second one.
    for (const JsonValue& first : { JsonValue(JsonValue::Array()),
             JsonValue(JsonValue::Array { entry(QStringLiteral("mileage"), QStringLiteral("100Km")) }) }) {
        // Clears r1 from the previous round. Otherwise the add on the next line would itself be
        // refused.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity_extra"));
        // The metadata comes first here and the activity second, the reverse of
        // log_booking_activity_extra.
        ActivityExtraLogger::add_extra_activity(first, QStringLiteral("r1"));
        const DbValue stored = metadata_of(QStringLiteral("r1"));
        expect_error<kelta::BookingActivityExtraAlreadyExist>(
            [] {
                ActivityExtraLogger::log_booking_activity_extra(QStringLiteral("r1"),
                    JsonValue::Array { entry(QStringLiteral("fuelLevel"), QStringLiteral("1/4")) });
            },
            QString());
        expect_error<kelta::BookingActivityExtraAlreadyExist>(
            [] { ActivityExtraLogger::add_extra_activity(JsonValue::Array(), QStringLiteral("r1")); }, QString());
        EXPECT_EQ(metadata_of(QStringLiteral("r1")), stored);
    }
}

TEST_F(ActivityExtraLoggerTest, LastActivityTakesTheNewestBookingActivity)
{
    // With no activity in the table there is nothing to attach to, so the call returns false and
    // leaves no orphan row.
    EXPECT_FALSE(ActivityExtraLogger::add_extra_to_last_activity(JsonValue::Array()));
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);

    insert_activity_row(QStringLiteral("older"));
    insert_activity_row(QStringLiteral("newest"));
    const JsonValue rating = entry(QStringLiteral("customerRating"), QStringLiteral("5"));
    EXPECT_TRUE(ActivityExtraLogger::add_extra_to_last_activity(rating));
    EXPECT_EQ(metadata_of(QStringLiteral("newest")),
        DbValue(QStringLiteral(R"({"extra_field": "customerRating", "value": "5"})")));
    // The same activity again: refused, the first row stays.
    expect_error<kelta::BookingActivityExtraAlreadyExist>(
        [] { ActivityExtraLogger::add_extra_to_last_activity(JsonValue::Array()); }, QString());
    // Still a single row: the refused call did not fall back to the older activity.
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
}

// In SQL a NULL equals nothing, not even another NULL, so the first row is not recognised as
// belonging to the same activity and the second call is not refused.
TEST_F(ActivityExtraLoggerTest, AnActivityWithoutReferenceGetsANewRowEachTime)
{
    insert_activity_row(DbValue());
    EXPECT_TRUE(ActivityExtraLogger::add_extra_to_last_activity(JsonValue::Array()));
    EXPECT_TRUE(ActivityExtraLogger::add_extra_to_last_activity(JsonValue::Array()));
    // metadata_of cannot be used here, as its comparison activity = ? finds no row whose activity
    // is NULL.
    const auto rows = db().query(QStringLiteral("SELECT activity FROM tarnelbkg_booking_activity_extra"));
    // Fatal, because the two lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(kelta::is_null(rows[0].at(QStringLiteral("activity"))));
    EXPECT_TRUE(kelta::is_null(rows[1].at(QStringLiteral("activity"))));
}

// An update looks for the first stored entry with the same extra_field and overwrites key by key.
// For b, the value goes from 2 to 9 in its old place, unit stays because the new entry does not
// mention it, and checked is added at the end. The order of keys in the new entry does not move
// the stored ones. Without a match the new entry is appended, and a null or empty column counts as
// an empty list.
TEST_F(ActivityExtraLoggerTest, UpdateMergesOneEntryAndWritesTheWholeList)
{
    const QString three
        = QStringLiteral(R"([{"extra_field": "a", "value": "1"}, {"extra_field": "b", "value": "2", "unit": "Km"}, )"
                         R"({"extra_field": "c", "value": "3"}])");
    struct Case
    {
        const char* name;
        DbValue stored;
        JsonValue::Object new_entry;
        QString expected;
    };
    // The last two rows concern missing names. A stored entry without extra_field is treated as
    // having a null one, so a new entry with a null name matches it and adds the key at the end. A
    // new entry with no name at all is accepted against an empty list, where there is nothing to
    // compare it with; against a filled list it is a KeyError, as the test of malformed extras
    // shows.
    const std::vector<Case> cases {
        { "null column", DbValue(), entry(QStringLiteral("b"), true),
            QStringLiteral(R"([{"extra_field": "b", "value": true}])") },
        { "empty column", DbValue(QString()), entry(QStringLiteral("b"), true),
            QStringLiteral(R"([{"extra_field": "b", "value": true}])") },
        { "second of three, its own keys kept", three,
            JsonValue::Object { { QStringLiteral("value"), JsonValue(QStringLiteral("9")) },
                { QStringLiteral("extra_field"), JsonValue(QStringLiteral("b")) },
                { QStringLiteral("checked"), JsonValue(false) } },
            QStringLiteral(R"([{"extra_field": "a", "value": "1"}, )"
                           R"({"extra_field": "b", "value": "9", "unit": "Km", "checked": false}, )"
                           R"({"extra_field": "c", "value": "3"}])") },
        { "no match is appended", three, entry(QStringLiteral("d"), QStringLiteral("4")),
            QStringLiteral(R"([{"extra_field": "a", "value": "1"}, {"extra_field": "b", "value": "2", "unit": "Km"}, )"
                           R"({"extra_field": "c", "value": "3"}, {"extra_field": "d", "value": "4"}])") },
        { "only the first of two equal fields",
            QStringLiteral(R"([{"extra_field": "a", "value": "1"}, {"extra_field": "a", "value": "2"}])"),
            entry(QStringLiteral("a"), QStringLiteral("X")),
            QStringLiteral(R"([{"extra_field": "a", "value": "X"}, {"extra_field": "a", "value": "2"}])") },
        { "other spacing and escapes come back in the column's form",
            QStringLiteral("[ {\"extra_field\":\"a\",\n \"value\":\"valid\\u00e9es\"} ]"),
            entry(QStringLiteral("b"), QStringLiteral("ok")),
            QStringLiteral(R"([{"extra_field": "a", "value": "validées"}, {"extra_field": "b", "value": "ok"}])") },
        { "an entry without a name matches a new entry whose name is null", QStringLiteral(R"([{"value": "1"}])"),
            JsonValue::Object { { QStringLiteral("extra_field"), JsonValue() },
                { QStringLiteral("value"), JsonValue(QStringLiteral("2")) } },
            QStringLiteral(R"([{"value": "2", "extra_field": null}])") },
        { "a new entry without a name against an empty list", QStringLiteral("[]"),
            JsonValue::Object { { QStringLiteral("value"), JsonValue(qint64(1)) } },
            QStringLiteral(R"([{"value": 1}])") },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString activity = QStringLiteral("u%1").arg(++index);
        insert_extra_row(activity, c.stored);
        EXPECT_TRUE(ActivityExtraLogger::update_extra_activity(activity, c.new_entry));
        EXPECT_EQ(metadata_of(activity), DbValue(c.expected));
    }
}

// An update does not create a missing row, unlike merge_extras, so the caller learns from the
// false that nothing was saved.
TEST_F(ActivityExtraLoggerTest, UpdateWithoutRowReturnsFalse)
{
    EXPECT_FALSE(ActivityExtraLogger::update_extra_activity(QStringLiteral("none"), entry(QStringLiteral("a"), true)));
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);
}

TEST_F(ActivityExtraLoggerTest, UpdateOfMalformedExtrasFailsAndWritesNothing)
{
    struct Case
    {
        const char* name;
        QString stored;
        JsonValue::Object new_entry;
        // The error type is a template argument of expect_error and cannot be kept as data, so
        // each case carries a function that runs the call and checks it.
        std::function<void(const std::function<void()>&)> expect;
    };
    // Builds such a check for a TypeError. The message is captured by value because the returned
    // function is used long after the parameter is gone.
    const auto type_error = [](const QString& message) {
        return [message](const std::function<void()>& call) { expect_error<kelta::TypeError>(call, message); };
    };
    const QString not_a_list = QStringLiteral("The stored activity extras are not a list.");
    // Only a list can be updated. The text null is therefore an error although an SQL NULL column
    // is not, and a single stored rating is refused here although merge_extras accepts it. Entries
    // are examined in order, so in the list x, 3, a the number is met before the match on a and
    // stops the update.
    const std::vector<Case> cases {
        { "not JSON", QStringLiteral("[{\"extra_field\": "), entry(QStringLiteral("a"), true),
            [](const std::function<void()>& call) {
                expect_error<kelta::ValueError>(call, QStringLiteral("The stored activity extras are not valid JSON."));
            } },
        { "the rating's single entry", QStringLiteral(R"({"extra_field": "customerRating", "value": "4"})"),
            entry(QStringLiteral("customerRating"), QStringLiteral("5")), type_error(not_a_list) },
        { "JSON null", QStringLiteral("null"), entry(QStringLiteral("a"), true), type_error(not_a_list) },
        { "a text", QStringLiteral(R"("abc")"), entry(QStringLiteral("a"), true), type_error(not_a_list) },
        { "an entry that is no object before the match",
            QStringLiteral(R"([{"extra_field": "x"}, 3, {"extra_field": "a"}])"), entry(QStringLiteral("a"), true),
            type_error(QStringLiteral("An entry of the stored activity extras is not an object.")) },
        { "a new entry without a name", QStringLiteral(R"([{"extra_field": "a"}])"),
            JsonValue::Object { { QStringLiteral("value"), JsonValue(true) } },
            [](const std::function<void()>& call) {
                expect_error<kelta::KeyError>(call, QStringLiteral("'extra_field'"));
            } },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString activity = QStringLiteral("m%1").arg(++index);
        insert_extra_row(activity, c.stored);
        c.expect([&] { ActivityExtraLogger::update_extra_activity(activity, c.new_entry); });
        // The stored text must be the same character for character, so a failed update may not
        // even tidy its spacing.
        EXPECT_EQ(metadata_of(activity), DbValue(c.stored));
    }
}

} // namespace

namespace
{

// Without a row there is nothing to combine, so the metadata is stored in the shape it was given:
// a single entry stays a bare object and is not wrapped in a list.
TEST_F(ActivityExtraLoggerTest, MergeWritesWhatItIsGivenWhenTheActivityHasNoExtras)
{
    EXPECT_TRUE(
        ActivityExtraLogger::merge_extras(QStringLiteral("single"), entry(QStringLiteral("customerRating"), "4")));
    EXPECT_EQ(metadata_of(QStringLiteral("single")),
        DbValue(QStringLiteral(R"({"extra_field": "customerRating", "value": "4"})")));

    EXPECT_TRUE(ActivityExtraLogger::merge_extras(QStringLiteral("list"),
        JsonValue::Array { entry(QStringLiteral("mileage"), 1200), entry(QStringLiteral("repair_order"), "validé") }));
    EXPECT_EQ(metadata_of(QStringLiteral("list")),
        DbValue(QStringLiteral(
            R"([{"extra_field": "mileage", "value": 1200}, {"extra_field": "repair_order", "value": "validé"}])")));
}

TEST_F(ActivityExtraLoggerTest, MergeKeepsWhatTheActivityHolds)
{
    // Serves as stored text and, for the case that repeats the same answers, as expected text too,
    // so it has to be written exactly in the column's form.
    const QString journey
        = QStringLiteral(R"([{"extra_field": "mileage", "value": 1200}, {"extra_field": "fuel", "value": 50}])");
    struct Case
    {
        const char* name;
        QString stored;
        JsonValue metadata;
        QString expected;
    };
    // Each given entry is merged like an update, one after the other. With mileage 1200 and fuel
    // 50 stored, giving fuel 75 and terms changes fuel in second place and appends terms as third.
    // Once a row exists the result is a list, even when a single entry meets an empty column or a
    // stored single entry, whereas the same entry without a row is kept as an object.
    const std::vector<Case> cases {
        { "a rating after the journey's answers", journey, entry(QStringLiteral("customerRating"), "4"),
            QStringLiteral(R"([{"extra_field": "mileage", "value": 1200}, {"extra_field": "fuel", "value": 50}, )"
                           R"({"extra_field": "customerRating", "value": "4"}])") },
        { "the same answers again change nothing", journey,
            JsonValue::Array { entry(QStringLiteral("mileage"), 1200), entry(QStringLiteral("fuel"), 50) }, journey },
        { "an answer given again replaces its value in place", journey,
            JsonValue::Array { entry(QStringLiteral("fuel"), 75), entry(QStringLiteral("terms"), "validées") },
            QStringLiteral(R"([{"extra_field": "mileage", "value": 1200}, {"extra_field": "fuel", "value": 75}, )"
                           R"({"extra_field": "terms", "value": "validées"}])") },
        { "a stored single entry counts as a list of one",
            QStringLiteral(R"({"extra_field": "customerRating", "value": "4"})"),
            entry(QStringLiteral("customerRating"), "5"),
            QStringLiteral(R"([{"extra_field": "customerRating", "value": "5"}])") },
        { "an empty column", QString(), entry(QStringLiteral("customerRating"), "2"),
            QStringLiteral(R"([{"extra_field": "customerRating", "value": "2"}])") },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString activity = QStringLiteral("k%1").arg(++index);
        insert_extra_row(activity, c.stored);
        EXPECT_TRUE(ActivityExtraLogger::merge_extras(activity, c.metadata));
        EXPECT_EQ(metadata_of(activity), DbValue(c.expected));
    }
}

TEST_F(ActivityExtraLoggerTest, MergeThatCannotBeDoneWritesNothing)
{
    const QString stored = QStringLiteral(R"([{"extra_field": "a", "value": 1}])");
    insert_extra_row(QStringLiteral("m"), stored);
    expect_error<kelta::TypeError>([] { ActivityExtraLogger::merge_extras(QStringLiteral("m"), JsonValue(3)); },
        QStringLiteral("Activity extras are an entry or a list of entries."));
    // The first entry of this list is valid and the second is not. Nothing of b may reach the
    // column, so a list is taken as a whole or not at all.
    expect_error<kelta::TypeError>(
        [] {
            ActivityExtraLogger::merge_extras(QStringLiteral("m"),
                JsonValue::Array { entry(QStringLiteral("b"), 2), JsonValue(QStringLiteral("x")) });
        },
        QStringLiteral("An activity extra is not an object."));
    EXPECT_EQ(metadata_of(QStringLiteral("m")), DbValue(stored));

    // Stored text that cannot be parsed makes the merge fail and stays as it is. It is not treated
    // as empty and replaced by the new entry.
    insert_extra_row(QStringLiteral("bad"), QStringLiteral("{not json"));
    expect_error<kelta::ValueError>(
        [] { ActivityExtraLogger::merge_extras(QStringLiteral("bad"), entry(QStringLiteral("b"), 2)); },
        QStringLiteral("The stored activity extras are not valid JSON."));
    EXPECT_EQ(metadata_of(QStringLiteral("bad")), DbValue(QStringLiteral("{not json")));
}

TEST_F(ActivityExtraLoggerTest, OpeningExtrasGoToTheOpeningsActivityNotToTheNewest)
{
    kelta::AppState state;
    // No opening activity is set in the state yet, so the call returns false and writes nothing.
    EXPECT_FALSE(kelta::add_extras_to_opening_activity(state, entry(QStringLiteral("customerRating"), "3")));
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);

    insert_activity_row(QStringLiteral("this-opening"));
    // Inserted last, so this is the row that add_extra_to_last_activity would pick. The reference
    // held in the state has to win over it.
    insert_activity_row(QStringLiteral("someone-else"));
    state.set_opening_activity(QStringLiteral("this-opening"));
    EXPECT_TRUE(kelta::add_extras_to_opening_activity(state, entry(QStringLiteral("customerRating"), "3")));
    EXPECT_EQ(metadata_of(QStringLiteral("this-opening")),
        DbValue(QStringLiteral(R"({"extra_field": "customerRating", "value": "3"})")));
    // One row in total shows that the newer activity received nothing.
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
}

} // namespace
