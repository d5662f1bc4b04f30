/*
 * Checks the lock that refused codes put on the kiosk, and the challenge and code that lift it.
 * Lock state lives in the code activity table: tests write rows directly or through
 * ActivityLogger, set the clock, and ask a LockingService whether it is locked, for how long and
 * how many attempts remain. The newest row decides, and a blocking row holds for SCREEN_LOCK_TIMER
 * seconds, a setting read when the service is built. Unlocking also needs the lockersystem's
 * cypher key and the shift amounts of UnlockCodeConfig, which are cached outside the service and
 * so must be reset whenever their file or setting changes.
 */
#include "src/services/security/locking_service.h"

#include "src/errors/lockersystem_errors.h"
#include "src/errors/security_errors.h"
#include "src/services/loggers/activity_logger.h"
#include "src/services/security/unlock_code_config.h"
#include "src/utils/text_form.h"
#include "tests/src/services/security/security_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/local_zone.h"
#include "tests/support/secret_file.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelta::test
{
namespace
{

// The quarter second makes the tests work with times that are not whole seconds, so rounding in
// storage or subtraction would show in the remaining times.
const DateTime NOW = DateTime::from_parts(2024, 3, 1, 8, 0, 0, 250000);
// Has six digits, so with the challenge 000000 the expected code is the key itself.
constexpr qint64 KEY = 424242;

// Shift amounts of these tests only; the worked values below were computed apart with them.
const QByteArray SHIFTS = R"({"S1": 13, "S2": 7, "S3": 17})";

// Leaves each test with a readable shift file, a 60 second timer, one lockersystem holding KEY, no
// activities and the clock standing at NOW.
class LockingServiceTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        write_config(SHIFTS);
        env.set("SCREEN_LOCK_TIMER", QByteArray("60"));
        add_lockersystem(KEY);
    }

    void TearDown() override
    {
        // The cached shifts outlive the fixture, so without this the next test could work with
        // amounts from a file that is gone.
        UnlockCodeConfig::reset();
        DatabaseTest::TearDown();
    }

    QString config_path() const { return m_dir.filePath(QStringLiteral("unlock.json")); }

    // Writes the file, points the setting at it and drops the cached amounts, in that order, so
    // that the next use reads the new content.
    void write_config(const QByteArray& json)
    {
        const QString path = config_path();
        ASSERT_TRUE(kelta::test::write_secret_file(path, json));
        env.set("UNLOCK_CONFIG", QFile::encodeName(path));
        UnlockCodeConfig::reset();
    }

    // Deletes first, so calling it again replaces the row and there is one lockersystem at most.
    // The tablekey stays 1, which add_activity writes into its rows. A default DbValue stores a
    // null key.
    void add_lockersystem(const DbValue& cypher_key)
    {
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference, cypher_key) "
                                    "VALUES (1, 'LS-1', ?)"),
            { cypher_key });
    }

    // A code attempt `age_micros` before the present (after it when negative).
    void add_activity(const char* status_code, qint64 safety_level, qint64 age_micros)
    {
        // The date is counted from the constant NOW and not from the test clock, so moving the
        // clock does not move the rows. The counter gives each row its own reference, even after
        // earlier rows were deleted.
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                    "safety_level, lockersystem) VALUES (?, 'X', ?, ?, ?, 1)"),
            { QStringLiteral("ref-%1").arg(++m_references), QString::fromLatin1(status_code),
                NOW.add_micros(-age_micros), safety_level });
    }

    // Status code and level of every code activity, oldest first.
    std::vector<std::pair<QString, qint64>> activities()
    {
        std::vector<std::pair<QString, qint64>> result;
        // Sorted by tablekey, the order of insertion, because dates can run backwards when the
        // clock is set back.
        for (const Row& row : db().query(QStringLiteral(
                 "SELECT status_code, safety_level, code FROM tarnelbkg_code_activity ORDER BY tablekey"))) {
            result.emplace_back(std::get<QString>(row.at(QStringLiteral("status_code"))),
                std::get<qint64>(row.at(QStringLiteral("safety_level"))));
        }
        return result;
    }

    EnvScope env;
    // Time stands still until a test calls set, so exact comparisons down to the microsecond are
    // possible.
    ClockScope clock { NOW };

private:
    QTemporaryDir m_dir;
    int m_references = 0;
};

constexpr qint64 SECOND = 1000000;

// A row blocks when its level is 0 or lower and its code belongs to the error group: A404, A410
// and A600 do, A200 and A300 do not. The remaining time is event plus timer minus now, never below
// zero, and the end itself no longer counts as locked.
TEST_F(LockingServiceTest, LockAcrossTheWindow)
{
    struct Case
    {
        const char* name;
        const char* timer;
        const char* status_code;
        qint64 level;
        qint64 age_micros;
        bool locked;
        QString remaining;
    };
    // Worked rows: an event 5 s ahead leaves 60 + 5 = 65 s, or 0:01:05. A timer of 300 with an age
    // of 0.75 s leaves 299.25 s, or 0:04:59.250000. The text 1_0e1 reads as 10e1, so 100 - 40
    // leaves one minute, and 90000 s is one day plus 3600 s.
    const std::vector<Case> cases {
        { "refused 10 s ago", "60", "A410", 0, 10 * SECOND, true, QStringLiteral("0:00:50") },
        { "one microsecond before the end", "60", "A410", 0, 60 * SECOND - 1, true, QStringLiteral("0:00:00.000001") },
        { "exactly the timer", "60", "A410", 0, 60 * SECOND, false, QStringLiteral("0:00:00") },
        { "long ago", "60", "A404", 0, 3600 * SECOND, false, QStringLiteral("0:00:00") },
        { "level 1", "60", "A410", 1, 10 * SECOND, false, QStringLiteral("0:00:00") },
        { "negative level", "60", "A404", -5, 10 * SECOND, true, QStringLiteral("0:00:50") },
        { "success code at level 0", "60", "A200", 0, 10 * SECOND, false, QStringLiteral("0:00:00") },
        { "internal error code", "60", "A600", 0, 10 * SECOND, true, QStringLiteral("0:00:50") },
        { "blocked code is outside the error group", "60", "A300", 0, 10 * SECOND, false, QStringLiteral("0:00:00") },
        { "event in the future", "60", "A410", 0, -5 * SECOND, true, QStringLiteral("0:01:05") },
        { "fraction of a second", "90.5", "A410", 0, 90 * SECOND, true, QStringLiteral("0:00:00.500000") },
        { "fraction reached", "90.5", "A410", 0, 90 * SECOND + 500000, false, QStringLiteral("0:00:00") },
        { "quarter second left of five minutes", "300", "A410", 0, 750000, true, QStringLiteral("0:04:59.250000") },
        { "blanks, exponent and underscores", " 1_0e1 ", "A410", 0, 40 * SECOND, true, QStringLiteral("0:01:00") },
        { "a day and more", "90000", "A410", 0, 0, true, QStringLiteral("1 day, 1:00:00") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed so that the row added next is the only one that can decide.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        add_activity(c.status_code, c.level, c.age_micros);
        env.set("SCREEN_LOCK_TIMER", QByteArray(c.timer));
        // Built after the timer is set, since it keeps the value it finds at construction.
        const LockingService service;
        EXPECT_EQ(service.is_locked(), c.locked);
        EXPECT_EQ(to_text(service.get_remaining_locked_time()), c.remaining);
    }
}

TEST_F(LockingServiceTest, NoActivityAtAll)
{
    // The missing timer does no harm here: it is needed only once a blocking activity is found.
    env.set("SCREEN_LOCK_TIMER", std::nullopt);
    const LockingService service;
    EXPECT_FALSE(service.is_locked());
    EXPECT_EQ(service.get_remaining_locked_time(), Duration());
    EXPECT_EQ(service.get_remaining_attempts(), 3);
}

// The refusal 20 s ago would still block for 40 s, but the later success lifts it. The refusal
// added last then blocks again, so an earlier success gives no lasting protection.
TEST_F(LockingServiceTest, TheNewestActivityDecides)
{
    add_activity("A410", 0, 20 * SECOND);
    add_activity("A200", 100, 5 * SECOND);
    EXPECT_FALSE(LockingService().is_locked());
    add_activity("A404", 0, 1 * SECOND);
    EXPECT_TRUE(LockingService().is_locked());
}

TEST_F(LockingServiceTest, ClockThatWentBackAnHourDoesNotHideTheLock)
{
    env.set("SCREEN_LOCK", QByteArray("1"));
    ActivityLogger logger;
    // Two refused codes, then the kiosk's local time goes back an hour (the end of summer time) before the third.
    logger.log_failure(QStringLiteral("99ZZZ9"), QStringLiteral("A404"));
    logger.log_failure(QStringLiteral("98ZZZ9"), QStringLiteral("A404"));
    // The third attempt is stored at 07:00:30.25, almost an hour before the first two at
    // 08:00:00.25. Choosing the newest row by date would find level 40 and report no lock; the
    // order of insertion finds level 0.
    clock.set(NOW.add_seconds(-3600 + 30));
    EXPECT_THROW(logger.log_failure(QStringLiteral("97ZZZ9"), QStringLiteral("A404")), BlockedError);
    // Each refusal lowers the level, from 80 to 40 to 0, and the one that reaches 0 is recorded
    // even though the call throws.
    EXPECT_EQ(
        activities(), (std::vector<std::pair<QString, qint64>> { { "A404", 80 }, { "A404", 40 }, { "A404", 0 } }));

    const LockingService service;
    EXPECT_TRUE(service.is_locked());
    // The full minute is left because the lock began at the clock's present time, set back or not.
    EXPECT_EQ(to_text(service.get_remaining_locked_time()), QStringLiteral("0:01:00"));
    EXPECT_EQ(service.get_remaining_attempts(), 0);
}

// Three refused codes lock the kiosk; the lock lasts SCREEN_LOCK_TIMER seconds of real time whatever the local
// clock does meanwhile.
TEST_F(LockingServiceTest, LockLastsItsRealTimeAcrossChangesOfSummerTimeAndMidnight)
{
    struct Check
    {
        qint64 seconds_after;
        QString remaining;
    };
    struct Case
    {
        // Real instants place the lock, while the stored text is what the wall clock showed. In
        // the repeated hour two cases store the same 02:05:00 although they are an hour apart, yet
        // each must end ten minutes after its own instant.
        const char* name;
        const char* zone;
        clock::Instant locked_at;
        // The event_date stored: the local time of the lock.
        const char* stored;
        std::vector<Check> checks;
    };
    const QString over = QStringLiteral("0:00:00");
    // In the first case the lock falls at 01:59 local time and the clock jumps from 02:00 to 03:00
    // a minute later. After 76 s, 600 - 76 = 524 s are left, or 0:08:44; subtracting wall clock
    // times would count the skipped hour and end the lock at once. In the autumn case the same
    // subtraction would keep it locked for an hour too long.
    const std::vector<Case> cases {
        { "summer time begins a minute after the lock", CENTRAL_EUROPE, utc_instant(2025, 3, 30, 0, 59),
            "2025-03-30 01:59:00",
            { { 30, QStringLiteral("0:09:30") }, { 76, QStringLiteral("0:08:44") }, { 599, QStringLiteral("0:00:01") },
                { 600, over }, { 3600, over } } },
        { "summer time ends a minute after the lock", CENTRAL_EUROPE, utc_instant(2025, 10, 26, 0, 59),
            "2025-10-26 02:59:00",
            { { 30, QStringLiteral("0:09:30") }, { 76, QStringLiteral("0:08:44") }, { 599, QStringLiteral("0:00:01") },
                { 600, over }, { 3599, over }, { 3600, over }, { 3900, over } } },
        { "a lock in the first showing of the repeated hour", CENTRAL_EUROPE, utc_instant(2025, 10, 26, 0, 5),
            "2025-10-26 02:05:00", { { 300, QStringLiteral("0:05:00") }, { 600, over } } },
        { "a lock in the second showing of the repeated hour", CENTRAL_EUROPE, utc_instant(2025, 10, 26, 1, 5),
            "2025-10-26 02:05:00", { { 300, QStringLiteral("0:05:00") }, { 600, over }, { 3600, over } } },
        { "a lock across midnight", CENTRAL_EUROPE, utc_instant(2025, 1, 15, 22, 55), "2025-01-15 23:55:00",
            { { 400, QStringLiteral("0:03:20") }, { 600, over } } },
        { "west of Greenwich, summer time begins", US_EAST, utc_instant(2025, 3, 9, 6, 55), "2025-03-09 01:55:00",
            { { 300, QStringLiteral("0:05:00") }, { 600, over } } },
        { "west of Greenwich, summer time ends", US_EAST, utc_instant(2025, 11, 2, 5, 58), "2025-11-02 01:58:00",
            { { 120, QStringLiteral("0:08:00") }, { 600, over }, { 3600, over } } },
    };
    env.set("SCREEN_LOCK_TIMER", QByteArray("600"));
    env.set("SCREEN_LOCK", QByteArray("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be in force before the first attempt is logged, since the dates are stored as local
        // time.
        const LocalZone zone(c.zone);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        ActivityLogger logger;
        // Two refusals 20 s earlier use up the first two attempts, so the third falls exactly on
        // locked_at and starts the lock.
        clock.set(c.locked_at - Duration::from_parts(0, 0, 0, 20));
        logger.log_failure(QStringLiteral("99ZZZ9"), QStringLiteral("A404"));
        logger.log_failure(QStringLiteral("98ZZZ9"), QStringLiteral("A404"));
        clock.set(c.locked_at);
        EXPECT_THROW(logger.log_failure(QStringLiteral("97ZZZ9"), QStringLiteral("A404")), BlockedError);
        const auto stored = db().query(
            QStringLiteral("SELECT event_date FROM tarnelbkg_code_activity ORDER BY tablekey DESC LIMIT 1"));
        EXPECT_EQ(
            std::get<DateTime>(stored.at(0).at(QStringLiteral("event_date"))).to_text(), QString::fromLatin1(c.stored));
        // Ten minutes in real time, equal to the 600 s timer. Comparing instants leaves no doubt
        // about which showing of a repeated hour is meant.
        EXPECT_EQ(LockingService().get_lock_end(), c.locked_at + Duration::from_parts(0, 0, 10));

        for (const Check& check : c.checks) {
            clock.set(c.locked_at + Duration::from_parts(0, 0, 0, check.seconds_after));
            SCOPED_TRACE(testing::Message()
                << check.seconds_after << " s after the lock, at " << clock::now().to_text().toStdString());
            // Built anew at each moment, so the answer comes from the stored row and the moved
            // clock, as it would after a restart.
            const LockingService service;
            EXPECT_EQ(to_text(service.get_remaining_locked_time()), check.remaining);
            EXPECT_EQ(service.is_locked(), check.remaining != over);
        }
    }
}

// A bad timer is kept silently at construction and reported by whichever call first needs it.
// Unset and empty give different texts, and the bad value is quoted in the message.
TEST_F(LockingServiceTest, BadTimerFailsOnlyWhenABlockingActivityIsRead)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> timer;
        QString error;
    };
    // A single underscore between digits is accepted in LockAcrossTheWindow, a doubled one is not.
    // The value 1e300 is a finite number but is refused like inf.
    const std::vector<Case> cases {
        { "unset", std::nullopt, QStringLiteral("SCREEN_LOCK_TIMER is not set") },
        { "empty", QByteArray(""), QStringLiteral("SCREEN_LOCK_TIMER is not a number of seconds: ''") },
        { "word", QByteArray("sixty"), QStringLiteral("SCREEN_LOCK_TIMER is not a number of seconds: 'sixty'") },
        { "infinite", QByteArray("inf"), QStringLiteral("SCREEN_LOCK_TIMER is not a number of seconds: 'inf'") },
        { "too large", QByteArray("1e300"), QStringLiteral("SCREEN_LOCK_TIMER is not a number of seconds: '1e300'") },
        { "double underscore", QByteArray("6__0"),
            QStringLiteral("SCREEN_LOCK_TIMER is not a number of seconds: '6__0'") },
        // It would never lock the kiosk.
        { "negative", QByteArray("-5"), QStringLiteral("SCREEN_LOCK_TIMER must not be negative: '-5'") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        env.set("SCREEN_LOCK_TIMER", c.timer);
        const LockingService service;
        // A success row does not block, so both calls answer without looking at the timer.
        add_activity("A200", 100, SECOND);
        EXPECT_FALSE(service.is_locked());
        EXPECT_EQ(service.get_remaining_locked_time(), Duration());

        // Added after the service was built: activities are read at each call, unlike the timer.
        add_activity("A410", 0, 0);
        for (const Thrown& error : { thrown_by([&] { service.is_locked(); }).value_or(Thrown {}),
                 thrown_by([&] { service.get_remaining_locked_time(); }).value_or(Thrown {}),
                 thrown_by([&] { service.get_lock_end(); }).value_or(Thrown {}) }) {
            EXPECT_EQ(error.kind, typeid(EnvironmentError));
            EXPECT_EQ(error.message, c.error);
        }
    }
}

// The end is reported even when it has passed: an event 3600 s ago with a 60 s timer ended 3540 s
// ago. An empty result means that the newest activity does not block at all, so a caller must
// still compare the end with the present.
TEST_F(LockingServiceTest, LockEndIsTheBlockingEventPlusTheTimer)
{
    struct Case
    {
        const char* name;
        const char* status_code;
        qint64 level;
        qint64 age_micros;
        // Its local time.
        std::optional<DateTime> end;
    };
    const std::vector<Case> cases {
        { "refused 10 s ago", "A410", 0, 10 * SECOND, NOW.add_seconds(50) },
        { "ended long ago", "A404", 0, 3600 * SECOND, NOW.add_seconds(-3540) },
        { "level 1 does not block", "A410", 1, 10 * SECOND, std::nullopt },
        { "unlocked", "A210", 100, 10 * SECOND, std::nullopt },
    };
    EXPECT_EQ(LockingService().get_lock_end(), std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        add_activity(c.status_code, c.level, c.age_micros);
        const std::optional<clock::Instant> end = LockingService().get_lock_end();
        // Turned into local time because NOW, from which the expected ends are counted, is a local
        // date and time.
        EXPECT_EQ(end ? std::optional(clock::local_time(*end)) : std::nullopt, c.end);
    }
}

// The event is 30 s old. The first service keeps its 60 s and has 30 s left; one built after the
// change uses 10 s, and for it the lock ended 20 s ago.
TEST_F(LockingServiceTest, TimerIsReadAtConstruction)
{
    add_activity("A410", 0, 30 * SECOND);
    const LockingService service;
    env.set("SCREEN_LOCK_TIMER", QByteArray("10"));
    EXPECT_TRUE(service.is_locked());
    EXPECT_FALSE(LockingService().is_locked());
}

// The level is matched exactly, not by range: 100, 80 and 40 give 3, 2 and 1 attempts, and 90 or
// 60 give none. Rows pile up with the same date, so this also relies on the last one inserted
// being the newest.
TEST_F(LockingServiceTest, RemainingAttemptsFollowTheLevel)
{
    struct Case
    {
        qint64 level;
        int attempts;
    };
    for (const Case& c :
        std::vector<Case> { { 100, 3 }, { 80, 2 }, { 40, 1 }, { 0, 0 }, { 60, 0 }, { 20, 0 }, { 90, 0 } }) {
        SCOPED_TRACE(c.level);
        add_activity("A404", c.level, 0);
        EXPECT_EQ(LockingService().get_remaining_attempts(), c.attempts);
    }
}

// Values below 100000 show that leading zeros are kept, since the text must still have six digits.
// Missing one end in all 2000 draws has a chance of 0.9 to the power 2000, so a failure points to
// the range and not to bad luck.
TEST(LockingServiceNonce, SixDigitsFromTheWholeRange)
{
    const QRegularExpression six(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    bool below_100000 = false;
    bool above_899999 = false;
    // Drawn until both ends of the range have been seen (each has a chance of one in ten per draw).
    for (int draw = 0; draw < 2000 && !(below_100000 && above_899999); ++draw) {
        const QString nonce = LockingService::generate_nonce();
        ASSERT_TRUE(six.match(nonce).hasMatch()) << nonce.toStdString();
        below_100000 = below_100000 || nonce.toInt() < 100000;
        above_899999 = above_899999 || nonce.toInt() > 899999;
    }
    EXPECT_TRUE(below_100000);
    EXPECT_TRUE(above_899999);
}

// The expected codes fit this working with the shifts 13, 7 and 17. For 1: 1 ^ (1 << 13) is 8193,
// 8193 ^ (8193 >> 7) is 8257, and 8257 ^ (8257 << 17) is 1082269761. XOR with the key 424242 gives
// 1082415475, whose last six digits are 415475.
TEST_F(LockingServiceTest, UnlockingCodeOfWorkedValues)
{
    struct Case
    {
        const char* nonce;
        qint64 key;
        const char* code;
    };
    // The challenge is read as a number, so 1 equals 000001, and blanks around it or a sign are
    // accepted. For 000034 the value before the cut is 36797034896, which needs more than 32 bits,
    // and the code keeps its leading zero as 034896. The largest 64-bit key covers the upper
    // limit.
    const std::vector<Case> cases {
        { "000000", KEY, "424242" },
        { "123456", KEY, "578294" },
        { "999999", KEY, "923529" },
        { "000001", KEY, "415475" },
        { "1", KEY, "415475" },
        { " +123456 ", KEY, "578294" },
        { "-5", KEY, "742966" },
        { "000034", KEY, "034896" },
        { "000000", 9223372036854775807LL, "775807" },
        { "123456", 9223372036854775807LL, "563899" },
        { "999999", 9223372036854775807LL, "464900" },
        { "-5", 9223372036854775807LL, "444795" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nonce);
        add_lockersystem(c.key);
        EXPECT_EQ(LockingService().generate_unlocking_code(QString::fromLatin1(c.nonce)), QLatin1String(c.code));
    }
}

TEST_F(LockingServiceTest, UnlockRecordsEachAttempt)
{
    add_activity("A410", 0, 10 * SECOND);
    const LockingService service;

    // The right code without its leading zero is refused, and the lock starts again from that attempt.
    clock.set(NOW.add_seconds(30));
    // Codes are compared as text, so 34896 is not 034896 although the numbers are equal. Without a
    // new start the old lock, 40 s old by now, would have only 20 s left instead of the full
    // minute.
    EXPECT_FALSE(service.unlock(QStringLiteral("000034"), QStringLiteral("34896")));
    EXPECT_TRUE(service.is_locked());
    EXPECT_EQ(to_text(service.get_remaining_locked_time()), QStringLiteral("0:01:00"));

    // The right code works while the lock is still running. Its row has the same time as the
    // refusal just before, so insertion order makes it the deciding one.
    EXPECT_TRUE(service.unlock(QStringLiteral("000034"), QStringLiteral("034896")));
    EXPECT_FALSE(service.is_locked());
    EXPECT_EQ(service.get_remaining_locked_time(), Duration());

    const std::vector<std::pair<QString, qint64>> expected { { QStringLiteral("A410"), 0 },
        { QStringLiteral("A410"), 0 }, { QStringLiteral("A210"), 100 } };
    EXPECT_EQ(activities(), expected);
    // The condition skips the row that add_activity placed first, leaving the two written by
    // unlock. The code is stored as typed, with or without its leading zero.
    const std::vector<Row> rows
        = db().query(QStringLiteral("SELECT code, cellnumber, booking, event_date FROM tarnelbkg_code_activity WHERE "
                                    "tablekey > 1 ORDER BY tablekey"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<QString>(rows[0].at(QStringLiteral("code"))), QStringLiteral("34896"));
    EXPECT_EQ(std::get<QString>(rows[1].at(QStringLiteral("code"))), QStringLiteral("034896"));
    EXPECT_TRUE(is_null(rows[1].at(QStringLiteral("cellnumber"))));
    EXPECT_TRUE(is_null(rows[1].at(QStringLiteral("booking"))));
}

// Problems with the challenge, the lockersystem or its key throw before anything is written, so
// they neither use up an attempt nor restart a lock. Both unlock and generate_unlocking_code must
// report the same error.
TEST_F(LockingServiceTest, UnlockFailuresRecordNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        QString nonce;
        std::type_index type;
        QString message;
    };
    const std::vector<Case> cases {
        { "challenge not a number", [] {}, QStringLiteral("12a456"), typeid(ValueError),
            QStringLiteral("The challenge is not a decimal integer: '12a456'") },
        { "empty challenge", [] {}, QString(), typeid(ValueError),
            QStringLiteral("The challenge is not a decimal integer: ''") },
        { "no lockersystem", [this] { db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem")); },
            QStringLiteral("123456"), typeid(LockersystemNotFound), QStringLiteral("No lockersystem was found") },
        { "no cypher key", [this] { add_lockersystem(DbValue()); }, QStringLiteral("123456"), typeid(EnvironmentError),
            QStringLiteral("The lockersystem has no cypher_key") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each case, because a previous case may have deleted the row or emptied its
        // key.
        add_lockersystem(KEY);
        c.arrange();
        const LockingService service;
        // 578294 is the right code for 123456, so where that challenge is used the failure comes
        // from the arranged state and not from a wrong code.
        for (const Thrown& error :
            { thrown_by([&] { service.unlock(c.nonce, QStringLiteral("578294")); }).value_or(Thrown {}),
                thrown_by([&] { service.generate_unlocking_code(c.nonce); }).value_or(Thrown {}) }) {
            EXPECT_EQ(error.kind, c.type);
            EXPECT_EQ(error.message, c.message);
        }
        EXPECT_TRUE(activities().empty());
    }
}

TEST_F(LockingServiceTest, MissingShiftFileFailsWithoutShowingAnAmount)
{
    const QString path = QStringLiteral("/nonexistent/unlock.json");
    env.set("UNLOCK_CONFIG", QFile::encodeName(path));
    // Needed because SetUp has just reset the cache for the good file, and the new path is looked
    // at only when no amounts are cached.
    UnlockCodeConfig::reset();
    const LockingService service;
    const Thrown error
        = thrown_by([&] { service.unlock(QStringLiteral("123456"), QStringLiteral("578294")); }).value_or(Thrown {});
    EXPECT_EQ(error.kind, typeid(EnvironmentError));
    // Only the start is compared, as the reason in the brackets comes from the attempt to read the
    // file.
    EXPECT_TRUE(error.message.startsWith(
        QStringLiteral("Unlock code settings unavailable: '/nonexistent/unlock.json' (setting UNLOCK_CONFIG): "
                       "cannot be read (")))
        << error.message.toStdString();
    EXPECT_TRUE(activities().empty());

    // A corrected setting is read at the next use.
    write_config(SHIFTS);
    // The same service succeeds now, which shows that it did not keep the failure or the old path.
    EXPECT_TRUE(service.unlock(QStringLiteral("123456"), QStringLiteral("578294")));
}

// A single read or write bit for group or others is enough to refuse the file, and the message
// gives the mode in octal. Owner-only modes pass, including one without write permission.
TEST_F(LockingServiceTest, ShiftFileThatGroupOrOthersMayReadOrWriteIsRefusedNamingItsMode)
{
    const QString path = config_path();
    struct Case
    {
        const char* name;
        QFile::Permissions permissions;
        const char* mode; // empty: accepted
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const std::vector<Case> cases {
        { "everyone reads", owner | QFile::ReadGroup | QFile::ReadOther, "0644" },
        { "group reads", owner | QFile::ReadGroup, "0640" },
        { "others read", owner | QFile::ReadOther, "0604" },
        { "group writes", owner | QFile::WriteGroup, "0620" },
        { "others write", owner | QFile::WriteOther, "0602" },
        { "owner alone", owner, "" },
        { "owner reads only", QFile::ReadOwner, "" },
    };
    const LockingService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
        // Without a reset, amounts accepted in an earlier case could be reused and the new mode
        // would go unchecked.
        UnlockCodeConfig::reset();
        const Thrown error = thrown_by([&] {
            service.unlock(QStringLiteral("123456"), QStringLiteral("578294"));
        }).value_or(Thrown {});
        if (QByteArray(c.mode).isEmpty()) {
            // An accepted file lets unlock run to its end, so the default Thrown with its empty
            // message remains.
            EXPECT_EQ(error.message, QString());
            continue;
        }
        EXPECT_EQ(error.kind, typeid(EnvironmentError));
        EXPECT_EQ(error.message,
            QStringLiteral("Unlock code settings unavailable: '%1' (setting UNLOCK_CONFIG): mode %2 lets group or "
                           "others read or write it; 0600 expected")
                .arg(path, QLatin1String(c.mode)));
    }
}

// Parsing needs only the bytes, so no fixture, file or environment is involved. Exactly the three
// entries are allowed, each an integer from 1 to 31; fractions, quoted numbers and values beyond
// the range are refused with the name of the entry.
TEST(UnlockCodeConfigParse, ChecksTheShape)
{
    struct Case
    {
        const char* name;
        QByteArray json;
        QString error;
    };
    const std::vector<Case> cases {
        { "not JSON", "{", QStringLiteral("not a JSON text") },
        { "not an object", "[13, 7, 17]", QStringLiteral("not a JSON object") },
        { "missing amount", R"({"S1": 13, "S3": 17})", QStringLiteral("S2 is missing") },
        { "other entry", R"({"S1": 13, "S2": 7, "S3": 17, "S4": 1})", QStringLiteral("unexpected entry S4") },
        { "zero", R"({"S1": 0, "S2": 7, "S3": 17})", QStringLiteral("S1 must be an integer from 1 to 31") },
        { "32", R"({"S1": 13, "S2": 32, "S3": 17})", QStringLiteral("S2 must be an integer from 1 to 31") },
        { "fraction", R"({"S1": 13, "S2": 7, "S3": 1.5})", QStringLiteral("S3 must be an integer from 1 to 31") },
        { "text", R"({"S1": "13", "S2": 7, "S3": 17})", QStringLiteral("S1 must be an integer from 1 to 31") },
        { "huge", R"({"S1": 1e300, "S2": 7, "S3": 17})", QStringLiteral("S1 must be an integer from 1 to 31") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Thrown error = thrown_by([&] { UnlockCodeConfig::parse(c.json); }).value_or(Thrown {});
        EXPECT_EQ(error.kind, typeid(ValueError));
        EXPECT_TRUE(error.message.startsWith(c.error)) << error.message.toStdString();
    }
    // Both limits, 1 and 31, are accepted, and the entries are found by name whatever their order
    // in the text.
    const UnlockShifts shifts = UnlockCodeConfig::parse(R"({"S3": 31, "S1": 1, "S2": 7})");
    EXPECT_EQ(shifts.s1, 1);
    EXPECT_EQ(shifts.s2, 7);
    EXPECT_EQ(shifts.s3, 31);
}

} // namespace
} // namespace kelta::test
