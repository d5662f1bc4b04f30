#include "src/errors/errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// What a thrown error looks like to the handlers around it.
struct Caught
{
    std::string text;
    std::string family; // the family base that caught it, or "none"
    bool runtime_error = false;
    bool generic_error = false;
};

template <typename E> Caught inspect(const std::function<void()>& raise)
{
    Caught c;
    try {
        raise();
    } catch (const kelta::Error& e) {
        c.text = e.message().toStdString();
        EXPECT_EQ(std::string(e.what()), c.text);
        c.generic_error = true;
    }
    auto family = [&]<typename Base>(const char* name) {
        try {
            raise();
        } catch (const Base&) {
            c.family = name;
        } catch (...) {
        }
    };
    c.family = "none";
    family.template operator()<kelta::ActionError>("ActionError");
    family.template operator()<kelta::BadgeError>("BadgeError");
    family.template operator()<kelta::BookingActivityError>("BookingActivityError");
    family.template operator()<kelta::BookingActivityExtraError>("BookingActivityExtraError");
    family.template operator()<kelta::BookingError>("BookingError");
    family.template operator()<kelta::CodeActivityError>("CodeActivityError");
    family.template operator()<kelta::LockercellError>("LockercellError");
    family.template operator()<kelta::LockersystemError>("LockersystemError");
    family.template operator()<kelta::PersonalCodeError>("PersonalCodeError");
    family.template operator()<kelta::SecurityError>("SecurityError");
    try {
        raise();
    } catch (const kelta::RuntimeError&) {
        c.runtime_error = true;
    } catch (...) {
    }
    // Caught by its exact type as well.
    try {
        raise();
    } catch (const E&) {
    } catch (...) {
        ADD_FAILURE() << "not caught by its own type";
    }
    return c;
}

struct Row
{
    const char* name;
    std::function<Caught()> without_message;
    std::function<Caught()> with_message;
    const char* family;
    const char* default_text;
};

template <typename E> Row row(const char* name, const char* family, const char* default_text = "")
{
    return Row {
        name,
        [] { return inspect<E>([] { throw E(); }); },
        [] { return inspect<E>([] { throw E(QStringLiteral("Booking with code 'X' élevé")); }); },
        family,
        default_text,
    };
}

} // namespace

TEST(ErrorFamilies, TextsAndHandlers)
{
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
        SCOPED_TRACE(r.name);
        const Caught bare = r.without_message();
        EXPECT_EQ(bare.text, r.default_text);
        EXPECT_EQ(bare.family, r.family);
        EXPECT_TRUE(bare.generic_error);
        EXPECT_EQ(bare.runtime_error, std::string(r.family) == "SecurityError");

        const Caught given = r.with_message();
        EXPECT_EQ(given.text, "Booking with code 'X' élevé");
        EXPECT_EQ(given.family, r.family);
    }
}

TEST(ErrorFamilies, NoAvailableLockercellKeepsAnEmptyMessageGiven)
{
    EXPECT_EQ(kelta::NoAvailableLockercell(QString()).message(), QString());
}
