/*
 * Checks that each error kind can be thrown with and without a message, keeps its text unchanged,
 * and belongs to the expected family. Each row<E>() call packs the checks for one kind into a
 * closure, so kinds of different C++ types can sit in a single table that a test then walks. The
 * family is worked out at compile time from the inheritance of E, which is what decides the
 * handlers that can catch it. A separate test covers the kind with a default text of its own,
 * given an empty message.
 */
#include "src/errors/errors.h"

#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

namespace
{

using kelta::test::thrown;
using kelta::test::thrown_by;

// The family base whose handlers catch the kind E, "none" when no family's does.
template <typename E> std::string family_of()
{
    // The first matching base wins, and std::is_base_of_v also holds for a class and itself, so
    // BadgeError reports "BadgeError" just as BadgeNotFound does. A kind that derives from none of
    // the listed bases falls through to "none", as the table expects of
    // BookingActivityExtraAlreadyExist.
    if constexpr (std::is_base_of_v<kelta::ActionError, E>) {
        return "ActionError";
    } else if constexpr (std::is_base_of_v<kelta::BadgeError, E>) {
        return "BadgeError";
    } else if constexpr (std::is_base_of_v<kelta::BookingActivityError, E>) {
        return "BookingActivityError";
    } else if constexpr (std::is_base_of_v<kelta::BookingActivityExtraError, E>) {
        return "BookingActivityExtraError";
    } else if constexpr (std::is_base_of_v<kelta::BookingError, E>) {
        return "BookingError";
    } else if constexpr (std::is_base_of_v<kelta::CodeActivityError, E>) {
        return "CodeActivityError";
    } else if constexpr (std::is_base_of_v<kelta::LockercellError, E>) {
        return "LockercellError";
    } else if constexpr (std::is_base_of_v<kelta::LockersystemError, E>) {
        return "LockersystemError";
    } else if constexpr (std::is_base_of_v<kelta::PersonalCodeError, E>) {
        return "PersonalCodeError";
    } else if constexpr (std::is_base_of_v<kelta::SecurityError, E>) {
        return "SecurityError";
    } else {
        return "none";
    }
}

// std::function erases the error type E, which is what lets rows made for different kinds share
// one array.
struct Row
{
    const char* name;
    std::function<void()> check;
};

// A kind thrown without a message and with one: its exact kind, its text (also as what()), its family, and
// whether the generic and the run-time handlers catch it.
template <typename E> Row row(const char* name, const char* family, const char* default_text = "")
{
    // The closure runs long after row() has returned, so it copies the two pointers. They must
    // point to text that lives as long as the table, which string literals do.
    return Row { name, [family, default_text] {
                    // The accented letters make the what() check meaningful: toStdString() gives
                    // UTF-8, so a conversion through Latin-1 would yield other bytes and fail.
                    const QString given = QStringLiteral("Booking with code 'X' élevé");
                    EXPECT_EQ(thrown_by([] { throw E(); }), thrown<E>(QString::fromUtf8(default_text)));
                    EXPECT_EQ(thrown_by([&] { throw E(given); }), thrown<E>(given));
                    EXPECT_EQ(std::string(E(given).what()), given.toStdString());
                    EXPECT_EQ(family_of<E>(), family);
                    // The inner parentheses keep the comma of the template arguments from
                    // splitting the macro's argument in two.
                    EXPECT_TRUE((std::is_base_of_v<kelta::Error, E>));
                    // Compares two truth values, so it fails in both directions: BlockedError must
                    // derive from RuntimeError (true == true), and BadgeExpired must not (false ==
                    // false).
                    EXPECT_EQ((std::is_base_of_v<kelta::RuntimeError, E>), std::string(family) == "SecurityError");
                } };
}

} // namespace

TEST(ErrorFamilies, TextsAndHandlers)
{
    // A row without a third argument expects an empty text from the default constructor. A new
    // kind needs a row here, and a new family also needs a branch in family_of().
    const Row rows[] = {
        row<kelta::ActionError>("ActionError", "ActionError"),
        row<kelta::ActionNotFound>("ActionNotFound", "ActionError"),
        row<kelta::UnsupportedAction>("UnsupportedAction", "ActionError"),
        row<kelta::BadgeError>("BadgeError", "BadgeError"),
        row<kelta::BadgeNotFound>("BadgeNotFound", "BadgeError"),
        row<kelta::BadgeExpired>("BadgeExpired", "BadgeError"),
        row<kelta::BookingActivityError>("BookingActivityError", "BookingActivityError"),
        row<kelta::BookingActivityNotFound>("BookingActivityNotFound", "BookingActivityError"),
        row<kelta::BookingActivityExtraError>("BookingActivityExtraError", "BookingActivityExtraError"),
        row<kelta::BookingActivityExtraAlreadyExist>("BookingActivityExtraAlreadyExist", "none"),
        row<kelta::BookingActivityExtraNotFound>("BookingActivityExtraNotFound", "BookingActivityExtraError"),
        row<kelta::BookingError>("BookingError", "BookingError"),
        row<kelta::BookingNotFound>("BookingNotFound", "BookingError"),
        row<kelta::BookingNotStarted>("BookingNotStarted", "BookingError"),
        row<kelta::BookingExpired>("BookingExpired", "BookingError"),
        row<kelta::CodeBlacklisted>("CodeBlacklisted", "BookingError"),
        row<kelta::CodeActivityError>("CodeActivityError", "CodeActivityError"),
        row<kelta::CodeActivityNotFound>("CodeActivityNotFound", "CodeActivityError"),
        row<kelta::LockercellError>("LockercellError", "LockercellError"),
        row<kelta::LockercellNotFound>("LockercellNotFound", "LockercellError"),
        row<kelta::NoAvailableLockercell>(
            "NoAvailableLockercell", "LockercellError", "No available lockercell could be found."),
        row<kelta::LockersystemError>("LockersystemError", "LockersystemError"),
        row<kelta::LockersystemNotFound>("LockersystemNotFound", "LockersystemError"),
        row<kelta::PersonalCodeError>("PersonalCodeError", "PersonalCodeError"),
        row<kelta::PersonalCodeNotFound>("PersonalCodeNotFound", "PersonalCodeError"),
        row<kelta::PersonalCodeExpired>("PersonalCodeExpired", "PersonalCodeError"),
        row<kelta::SecurityError>("SecurityError", "SecurityError"),
        row<kelta::BlockedError>("BlockedError", "SecurityError"),
    };
    for (const auto& r : rows) {
        // Names the row in a failure message, since the checks of every kind report the same
        // source lines.
        SCOPED_TRACE(r.name);
        r.check();
    }
}

TEST(ErrorFamilies, NoAvailableLockercellKeepsAnEmptyMessageGiven)
{
    // The default text stands in only when no argument is given. An empty message passed
    // explicitly must not be replaced by it.
    EXPECT_EQ(kelta::NoAvailableLockercell(QString()).message(), QString());
}
