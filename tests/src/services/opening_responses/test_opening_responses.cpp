/*
 * Checks the answers given after an opening code, a badge or a personal code: their status word,
 * their text and the dictionary made from them. Texts come from the edition's status file in the
 * language of the application state, which the whole test program shares, so the fixture sets it
 * back to English before each test. Tests for missing or broken texts switch to a language with no
 * file or with a file of their own. Captured log lines then show whether a look-up took place.
 */
#include "src/services/opening_responses/opening_responses.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/opening_responses/response_test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kelta;

namespace
{

Lockercell cell_3()
{
    return Lockercell { 21, 1, 3, QStringLiteral("BOOKED"), 1, std::nullopt, std::nullopt, 0 };
}

// Shares the 21 and the 3 with cell_3(), so the two records belong together. The date is fixed
// because a test builds the booking twice and compares the two for equality, which the current
// time would break.
Booking booking_1()
{
    const DateTime t = DateTime::from_parts(2024, 3, 1, 8, 0, 0);
    return Booking { 1, 1, 21, 3, QStringLiteral("Jane"), QStringLiteral("BOOKED"), t, t.add_seconds(3600), 7,
        std::nullopt, QStringLiteral("12ABC3"), t, std::nullopt, std::nullopt, std::nullopt, false };
}

LockercellExtra extra_cell_3()
{
    return LockercellExtra { 21, 1, 3, QStringLiteral("BOOKED"), 1, std::nullopt, std::nullopt, std::nullopt };
}

// Serves both dictionary types. The keys come back as a vector, so a comparison also checks their
// order.
template <typename Dict> std::vector<QString> keys_of(const Dict& dict)
{
    return dict.keys();
}

// A status-text file of the "default" edition for a language of the test's own, removed afterwards.
class StatusTextFile
{
public:
    // Writes into the program's own translation folder. The language must therefore be one without
    // a real file, such as "qx", since an existing file would be overwritten here and deleted at
    // the end.
    StatusTextFile(const QString& lang, const QByteArray& content)
        : m_path(SRC_TRANSLATIONS_DIR() + QStringLiteral("/default/") + lang + QStringLiteral(".json"))
    {
        // The file is local to the constructor, so it is closed and its content written out before
        // the test makes its first look-up.
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Runs also when an assertion ends the test early, so no made-up language stays behind in the
    // folder.
    ~StatusTextFile() { QFile::remove(m_path); }

private:
    QString m_path;
};

class OpeningResponsesTest : public ::testing::Test
{
protected:
    // Undoes a language that an earlier test left in the shared state.
    void SetUp() override { test::kiosk_state(); }

    // Keeps only the translation warnings, so other log output cannot disturb the counts.
    QStringList translation_lines() const
    {
        QStringList result;
        for (const QString& line : log.lines()) {
            if (line.startsWith(QStringLiteral("TRANSLATION - "))) {
                result << line;
            }
        }
        return result;
    }

    // Built with the fixture, before SetUp, so it covers the whole test. Lines add up and are not
    // cleared between two look-ups.
    test::LogCapture log;
};

TEST_F(OpeningResponsesTest, NotFoundIsAFailureWithItsText)
{
    const OpeningResponse response(StatusCodes::NOT_FOUND, QStringLiteral("en"));
    EXPECT_EQ(response.status, QStringLiteral("failure"));
    EXPECT_EQ(response.code, QStringLiteral("A404"));
    EXPECT_EQ(response.message, QStringLiteral("Code not found."));
    EXPECT_EQ(to_text(response), QStringLiteral("A404: Code not found."));
    EXPECT_FALSE(response.lockercell);
    EXPECT_FALSE(response.booking);
}

TEST_F(OpeningResponsesTest, StatusWordOfEveryCode)
{
    // Walks the enumeration itself, so a code added later is checked as well. Success is asked
    // first, then BLOCKED, and what remains is a failure.
    for (const StatusCodes& code : StatusCodes::members()) {
        SCOPED_TRACE(code.value().toStdString());
        const OpeningResponse response(code, QStringLiteral("en"));
        const QString expected = StatusCodes::is_success_code(code.value()) ? QStringLiteral("success")
            : code == StatusCodes::BLOCKED                                  ? QStringLiteral("security")
                                                                            : QStringLiteral("failure");
        EXPECT_EQ(response.status, expected);
    }
    EXPECT_EQ(OpeningResponse(StatusCodes::BLOCKED, QStringLiteral("en")).status, QStringLiteral("security"));
    EXPECT_EQ(
        OpeningResponse(StatusCodes::CANNOT_OPEN_LOCKERCELL, QStringLiteral("en")).status, QStringLiteral("failure"));
}

TEST_F(OpeningResponsesTest, TextIsInTheApplicationStatesLanguageNotTheOneGiven)
{
    test::kiosk_state(QStringLiteral("fr"));
    // The language handed over is deliberately the opposite of the state's, so a response that
    // followed its argument would fail.
    const OpeningResponse french(StatusCodes::OPENED_AS_REPLICATION, QStringLiteral("en"));
    test::kiosk_state(QStringLiteral("en"));
    const OpeningResponse english(StatusCodes::OPENED_AS_REPLICATION, QStringLiteral("fr"));
    EXPECT_EQ(english.message, QStringLiteral("Locker opened."));
    EXPECT_NE(french.message, english.message);
    // The state is English by now, yet the earlier response still holds its French translator: a
    // later switch does not reach answers already made.
    EXPECT_EQ(french.translator->lang(), QStringLiteral("fr"));
    EXPECT_EQ(english.translator->lang(), QStringLiteral("en"));
}

TEST_F(OpeningResponsesTest, DictionaryKeysFollowTheRecordingOrder)
{
    // Without a cell and a booking the two keys are left out, not stored as empty values.
    const OpeningResponse bare(StatusCodes::NOT_FOUND, QStringLiteral("en"));
    const OpeningResponseDict bare_dict = bare.to_response_dict();
    EXPECT_EQ(keys_of(bare_dict),
        (std::vector<QString> { QStringLiteral("status"), QStringLiteral("code"), QStringLiteral("translator"),
            QStringLiteral("message") }));
    // Compares the pointers: the dictionary shares the response's translator and does not make a
    // second one.
    EXPECT_EQ(std::get<std::shared_ptr<Translator>>(bare_dict.at(QStringLiteral("translator"))), bare.translator);

    const OpeningResponse full(StatusCodes::OPENED_AS_REPLICATION, QStringLiteral("en"), cell_3(), booking_1());
    const OpeningResponseDict dict = full.to_response_dict();
    EXPECT_EQ(keys_of(dict),
        (std::vector<QString> { QStringLiteral("status"), QStringLiteral("code"), QStringLiteral("translator"),
            QStringLiteral("message"), QStringLiteral("lockercell"), QStringLiteral("booking") }));
    EXPECT_EQ(std::get<QString>(dict.at(QStringLiteral("status"))), QStringLiteral("success"));
    EXPECT_EQ(std::get<QString>(dict.at(QStringLiteral("code"))), QStringLiteral("A200"));
    EXPECT_EQ(std::get<Lockercell>(dict.at(QStringLiteral("lockercell"))), cell_3());
    EXPECT_EQ(std::get<Booking>(dict.at(QStringLiteral("booking"))), booking_1());
}

TEST_F(OpeningResponsesTest, CodeWithoutTextAndMissingFileGiveUnknownStatusCode)
{
    const StatusTextFile partial(QStringLiteral("qx"), R"({"A200": "Ouvert."})");
    test::kiosk_state(QStringLiteral("qx"));
    EXPECT_EQ(OpeningResponse(StatusCodes::OPENED_AS_REPLICATION, QString()).message, QStringLiteral("Ouvert."));
    EXPECT_EQ(OpeningResponse(StatusCodes::NOT_FOUND, QString()).message, QStringLiteral("Unknown status code"));
    // A code missing from an existing file gives the fallback text silently. Only a missing file
    // is logged, as the next step shows.
    EXPECT_TRUE(translation_lines().isEmpty());

    test::kiosk_state(QStringLiteral("de"));
    EXPECT_EQ(OpeningResponse(StatusCodes::NOT_FOUND, QString()).message, QStringLiteral("Unknown status code"));
    // Comparing the whole list also proves that the single look-up in "de" logged exactly one
    // warning.
    EXPECT_EQ(translation_lines(),
        QStringList { QStringLiteral("TRANSLATION - WARNING - Translation file not found: ") + SRC_TRANSLATIONS_DIR()
            + QStringLiteral("/default/de.json") });
}

TEST_F(OpeningResponsesTest, MalformedStatusFileReachesTheCaller)
{
    const StatusTextFile broken(QStringLiteral("qz"), "{not json");
    test::kiosk_state(QStringLiteral("qz"));
    EXPECT_ANY_THROW(OpeningResponse(StatusCodes::NOT_FOUND, QString()));
    // This answer makes its look-up even when a text is given, so the broken file fails it too.
    // The badge answer below skips the look-up and succeeds.
    EXPECT_ANY_THROW(SubmitPersonalCodeResponse(StatusCodes::PERSONAL_CODE_FOUND, QStringLiteral("given")));
    // A handed-over text makes no look-up.
    EXPECT_EQ(RfidCodeResponse(StatusCodes::BADGE_FOUND, QStringLiteral("04A1"), std::nullopt, std::nullopt,
                  std::nullopt, QStringLiteral("given"))
                  .message,
        QStringLiteral("given"));
}

TEST_F(OpeningResponsesTest, BadgeAnswerMessages)
{
    // An empty text that is handed over counts as a text and is kept. Only leaving the argument
    // out, as further down, brings the look-up.
    EXPECT_EQ(RfidCodeResponse(
                  StatusCodes::BADGE_FOUND, QStringLiteral("04A1"), std::nullopt, std::nullopt, std::nullopt, QString())
                  .message,
        QString());
    const RfidCodeResponse found(StatusCodes::BADGE_FOUND, QStringLiteral("04A1"), std::nullopt, std::nullopt,
        std::nullopt, QStringLiteral("my message"));
    EXPECT_EQ(found.status, QStringLiteral("success"));
    // Badge answers are written as status and message, whereas an opening response is written as
    // code and message.
    EXPECT_EQ(to_text(found), QStringLiteral("success : my message"));
    const RfidCodeResponse missing(StatusCodes::BADGE_NOT_FOUND, QStringLiteral("04A1"));
    EXPECT_EQ(missing.status, QStringLiteral("failure"));
    EXPECT_EQ(missing.message, QStringLiteral("Badge not found."));
    EXPECT_EQ(to_text(missing), QStringLiteral("failure : Badge not found."));
}

// BLOCKED is neither a success nor an error code, so both look-up answers refuse it, each with its
// own wording. Only OpeningResponse takes it, with the status "security".
TEST_F(OpeningResponsesTest, SecurityCodeIsRefusedByTheLookUpAnswers)
{
    test::expect_error<ValueError>([] { RfidCodeResponse(StatusCodes::BLOCKED, QStringLiteral("04A1")); },
        QStringLiteral("Invalid status code : received StatusCodes.BLOCKED expected <enum 'StatusCodes'> in "
                       "StatusCodeTypes.ERROR or StatusCodeTypes.SUCCESS"));
    // Refused before any look-up: no warning even in a language without a file.
    test::kiosk_state(QStringLiteral("de"));
    test::expect_error<ValueError>([] { SubmitPersonalCodeResponse(StatusCodes::BLOCKED, QStringLiteral("x")); },
        QStringLiteral("Invalid StatusCode : StatusCodes.BLOCKED"));
    EXPECT_TRUE(translation_lines().isEmpty());
}

TEST_F(OpeningResponsesTest, BadgeDictionaryHoldsOnlyTheListsHandedOver)
{
    const RfidCodeResponse bare(StatusCodes::BADGE_FOUND, QStringLiteral("04A1"));
    const UidDatas bare_dict = bare.to_dict();
    EXPECT_EQ(keys_of(bare_dict),
        (std::vector<QString> { QStringLiteral("translator"), QStringLiteral("status_code"), QStringLiteral("status"),
            QStringLiteral("message"), QStringLiteral("rfid") }));
    EXPECT_EQ(std::get<QString>(bare_dict.at(QStringLiteral("status_code"))), QStringLiteral("A205"));
    EXPECT_EQ(std::get<QString>(bare_dict.at(QStringLiteral("status"))), QStringLiteral("success"));
    EXPECT_EQ(std::get<QString>(bare_dict.at(QStringLiteral("rfid"))), QStringLiteral("04A1"));

    // Two of the lists are empty but still get their keys: what decides is whether a list was
    // handed over, not whether it holds anything.
    const RfidCodeResponse lists(StatusCodes::BADGE_FOUND, QStringLiteral("04A1"),
        std::vector<LockercellExtra> { extra_cell_3() }, std::vector<Booking> {}, std::vector<Booking> {});
    const UidDatas dict = lists.to_dict();
    EXPECT_EQ(keys_of(dict),
        (std::vector<QString> { QStringLiteral("translator"), QStringLiteral("status_code"), QStringLiteral("status"),
            QStringLiteral("message"), QStringLiteral("rfid"), QStringLiteral("lockercells"),
            QStringLiteral("bookings"), QStringLiteral("expiredBookings") }));
    EXPECT_EQ(std::get<std::vector<LockercellExtra>>(dict.at(QStringLiteral("lockercells"))),
        std::vector<LockercellExtra> { extra_cell_3() });
    EXPECT_TRUE(std::get<std::vector<Booking>>(dict.at(QStringLiteral("expiredBookings"))).empty());
}

// Unlike the badge dictionary, this one has all three list keys even when no list was given, and
// they then hold empty vectors. A caller can read them without asking first whether they exist.
TEST_F(OpeningResponsesTest, PersonalCodeDictionaryHasItsFiveKeys)
{
    const SubmitPersonalCodeResponse bare(StatusCodes::PERSONAL_CODE_FOUND);
    const UidDatas dict = bare.to_response_dict();
    EXPECT_EQ(keys_of(dict),
        (std::vector<QString> { QStringLiteral("status"), QStringLiteral("message"), QStringLiteral("lockercells"),
            QStringLiteral("bookings"), QStringLiteral("expiredBookings") }));
    EXPECT_EQ(std::get<QString>(dict.at(QStringLiteral("status"))), QStringLiteral("success"));
    EXPECT_EQ(std::get<QString>(dict.at(QStringLiteral("message"))), QStringLiteral("Personal code recognised."));
    EXPECT_TRUE(std::get<std::vector<LockercellExtra>>(dict.at(QStringLiteral("lockercells"))).empty());
    EXPECT_TRUE(std::get<std::vector<Booking>>(dict.at(QStringLiteral("bookings"))).empty());

    const SubmitPersonalCodeResponse missing(StatusCodes::PERSONAL_CODE_NOT_FOUND);
    EXPECT_EQ(to_text(missing), QStringLiteral("failure : Personal code not found."));
}

TEST_F(OpeningResponsesTest, PersonalCodeAnswerLooksUpEvenWithAText)
{
    test::kiosk_state(QStringLiteral("de"));
    const SubmitPersonalCodeResponse response(StatusCodes::PERSONAL_CODE_FOUND, QStringLiteral("Bonjour"));
    EXPECT_EQ(response.message, QStringLiteral("Bonjour"));
    // The given text is used, but the one warning about the missing "de" file proves that the
    // look-up was made all the same.
    EXPECT_EQ(translation_lines().size(), 1);
}

} // namespace
