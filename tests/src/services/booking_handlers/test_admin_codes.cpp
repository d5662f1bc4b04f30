/*
 * Checks the admin codes that open a cell once and are then replaced. The service takes the code
 * length from ADMIN_CODE_LENGTH at construction, looks a code up in tarnelbkg_lockercell_admin,
 * gives the cell it belongs to and, on consumption, draws codes until one is free and writes it
 * over the used one. Settings and the generator are tested without the database; the other tests
 * start from three cells with one code each. Two small subclasses reach the protected draw: one
 * replaces it with a script, the other exposes it unchanged.
 */
#include "src/services/booking_handlers/admin_codes/admin_codes.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_repository.h"

#include "src/errors/base_errors.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"
#include "tests/support/log_capture.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>

using kelta::AdminCode;
using kelta::AdminCodeNotFound;
using kelta::AdminCodeRepository;
using kelta::AdminCodesService;
using kelta::Lockercell;
using kelta::ValueError;
using kelta::test::expect_error;
using kelta::test::set_settings;

namespace
{

// Two capitals, three digits and a capital, as in AB123C. The pattern is anchored at both ends, so
// a seven-character code does not match through its first six characters.
const QRegularExpression SIX(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}[0-9]{3}[A-Z]")));
// The six-character shape followed by one more digit, as in XY987Z4.
const QRegularExpression SEVEN(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}[0-9]{3}[A-Z][0-9]")));

// A service whose draws follow a script, to reach the redraw of a code already held.
class ScriptedDraws : public AdminCodesService
{
public:
    // The script must hold at least as many codes as the service will draw, because a draw takes
    // the front element without checking for an empty queue.
    explicit ScriptedDraws(std::deque<QString> draws)
        : m_draws(std::move(draws))
    {
    }

    // Counts refused draws as well as the accepted one, which shows how often the service had to
    // try again.
    int draws_made() const { return m_made; }

protected:
    // Overrides the virtual draw that consume_admin_code() uses, so the service's own check for
    // codes already held still runs on the scripted values.
    QString _generate_random_admin_code() override
    {
        ++m_made;
        QString next = m_draws.front();
        m_draws.pop_front();
        return next;
    }

private:
    std::deque<QString> m_draws;
    int m_made = 0;
};

// Access to the real generator's single draw.
class OpenDraws : public AdminCodesService
{
public:
    QString draw() { return _generate_random_admin_code(); }
};

class AdminCodesTest : public kelta::test::BookingHandlersTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first: it clears the handler settings, so codes have the default
        // length of 6 unless a test sets another.
        BookingHandlersTest::SetUp();
        insert_cell({ .tablekey = 11, .cellnumber = 1 });
        // The one cell with a booking; KnownCodeGivesItsCell checks that its bookingid 5 comes
        // through.
        insert_cell({ .tablekey = 12, .cellnumber = 2, .state = QStringLiteral("BOOKED"), .bookingid = qint64(5) });
        insert_cell({ .tablekey = 13, .cellnumber = 3 });
        insert_admin_code(1, 11, QStringLiteral("AB123C"));
        insert_admin_code(2, 12, QStringLiteral("XY987Z4"));
        // Stored in lower case on purpose, to show that look-ups and the check for held codes
        // ignore case.
        insert_admin_code(3, 13, QStringLiteral("ab555d"));
    }

    void insert_admin_code(qint64 tablekey, qint64 lockercell, const QString& code)
    {
        // The cell's key is not checked on insertion, which lets a test add a code for cell 99
        // although no such cell exists.
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell_admin (tablekey, lockersystem, lockercell, code) "
                                    "VALUES (?, 1, ?, ?)"),
            { tablekey, lockercell, code });
    }

    // Every row as "<key>:<cell>:<code>", by key.
    QStringList admin_rows()
    {
        QStringList rows;
        // The order by key makes the list comparable as a whole, so a test also notices changes to
        // rows it did not mean to touch.
        for (const kelta::Row& row : db().query(QStringLiteral(
                 "SELECT tablekey, lockercell, code FROM tarnelbkg_lockercell_admin ORDER BY tablekey"))) {
            rows << QStringLiteral("%1:%2:%3")
                        .arg(std::get<qint64>(row.at(QStringLiteral("tablekey"))))
                        .arg(std::get<qint64>(row.at(QStringLiteral("lockercell"))))
                        .arg(std::get<QString>(row.at(QStringLiteral("code"))));
        }
        return rows;
    }

    QString code_of(qint64 tablekey)
    {
        // Takes the first result directly, so the key must belong to an existing row.
        return std::get<QString>(db().query(QStringLiteral("SELECT code FROM tarnelbkg_lockercell_admin WHERE "
                                                           "tablekey = ?"),
                                         { tablekey })
                                     .at(0)
                                     .at(QStringLiteral("code")));
    }
};

TEST(AdminCodeSettings, LengthFromTheEnvironment)
{
    kelta::test::EnvScope env;
    struct Case
    {
        const char* name;
        const char* value; // null: unset
        int length;
    };
    const Case cases[] = {
        { "unset", nullptr, 6 },
        { "six", "6", 6 },
        { "seven", "7", 7 },
        { "blanks around", " 7 ", 7 },
        { "leading zero", "07", 7 },
        { "sign", "+6", 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kelta::test::clear_booking_handler_settings(env);
        // The settings were cleared just before, so a null value leaves the variable unset and the
        // default of 6 applies.
        if (c.value) {
            set_settings(env, { { "ADMIN_CODE_LENGTH", c.value } });
        }
        EXPECT_EQ(AdminCodesService().length(), c.length);
    }
    kelta::test::clear_booking_handler_settings(env);
}

TEST(AdminCodeSettings, BadLengthFailsAtConstruction)
{
    kelta::test::EnvScope env;
    const QString wrong_length = QStringLiteral("Length for admin codes must be either 6 or 7");
    // Two checks give two messages. A value such as -7 is a whole number and fails on the allowed
    // lengths, while 7.0 is refused earlier because it does not parse as a whole number.
    kelta::test::expect_construction_fails<ValueError, AdminCodesService>(env,
        {
            { "five", "ADMIN_CODE_LENGTH", "5", wrong_length },
            { "eight", "ADMIN_CODE_LENGTH", "8", wrong_length },
            { "negative seven", "ADMIN_CODE_LENGTH", "-7", wrong_length },
            { "decimal point", "ADMIN_CODE_LENGTH", "7.0",
                QStringLiteral("ADMIN_CODE_LENGTH must be a whole number, not '7.0'") },
            { "word", "ADMIN_CODE_LENGTH", "seven",
                QStringLiteral("ADMIN_CODE_LENGTH must be a whole number, not 'seven'") },
            { "empty", "ADMIN_CODE_LENGTH", "", QStringLiteral("ADMIN_CODE_LENGTH must be a whole number, not ''") },
        });
}

TEST(AdminCodeGenerator, DrawsTheWrittenShape)
{
    kelta::test::EnvScope env;
    for (const char* length : { "6", "7" }) {
        SCOPED_TRACE(length);
        // The setting must be in place before the service is constructed, since the length is read
        // at that point.
        set_settings(env, { { "ADMIN_CODE_LENGTH", length } });
        OpenDraws service;
        const QRegularExpression& shape = service.length() == 7 ? SEVEN : SIX;
        QString first_letters;
        // With 26 equally likely letters, the chance that 2000 draws miss one of them is
        // negligible, so the count below does not fail by bad luck.
        for (int i = 0; i < 2000; ++i) {
            const QString code = service.draw();
            ASSERT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
            if (!first_letters.contains(code.front())) {
                first_letters += code.front();
            }
        }
        // Every capital shows up in the first place: no letter left out of the set.
        EXPECT_EQ(first_letters.size(), 26);
    }
    kelta::test::clear_booking_handler_settings(env);
}

TEST_F(AdminCodesTest, KnownCodeGivesItsCell)
{
    AdminCodesService service;
    // The method reports a refused code by throwing, so a plain call that returns is the check.
    service.is_usable_admin_code(QStringLiteral("AB123C"));
    EXPECT_EQ(service.get_lockercell(QStringLiteral("XY987Z4")), lockercell(12));
    EXPECT_EQ(service.get_lockercell(QStringLiteral("XY987Z4")).bookingid, 5);
    EXPECT_EQ(AdminCodeRepository::find_admin_code(QStringLiteral("XY987Z4")),
        (AdminCode { .tablekey = 2, .lockersystem = 1, .lockercell = 12, .code = QStringLiteral("XY987Z4") }));
}

TEST_F(AdminCodesTest, UnknownCodeIsNotFoundAndShownMasked)
{
    AdminCodesService service;
    // QQ999Q has six characters and ends in 9Q; the message shows just that.
    const QString message = QStringLiteral("No admin code '****9Q (6)' was found");
    expect_error<AdminCodeNotFound>([&] { service.is_usable_admin_code(QStringLiteral("QQ999Q")); }, message);
    expect_error<AdminCodeNotFound>([&] { service.get_lockercell(QStringLiteral("QQ999Q")); }, message);
}

TEST_F(AdminCodesTest, CodeOfAMissingCellIsUsableButGivesNoCell)
{
    // Cell 99 does not exist. The usability check needs the code's row alone and passes, while
    // get_lockercell() also needs the cell and reports its absence as an unknown code.
    insert_admin_code(4, 99, QStringLiteral("GH404K"));
    AdminCodesService service;
    service.is_usable_admin_code(QStringLiteral("GH404K"));
    expect_error<AdminCodeNotFound>([&] { service.get_lockercell(QStringLiteral("GH404K")); },
        QStringLiteral("No admin code '****4K (6)' was found"));
}

TEST_F(AdminCodesTest, CodeOpensOnceAndIsRenewedToACodeNoOtherCellHolds)
{
    // Taken before consumption, so the list includes the used code and the new one must differ
    // from that too.
    const QStringList before = AdminCodeRepository::fetch_all_admin_codes();
    kelta::test::LogCapture log;
    AdminCodesService service;

    service.is_usable_admin_code(QStringLiteral("AB123C"));
    EXPECT_EQ(service.get_lockercell(QStringLiteral("AB123C")).tablekey, 11);
    service.consume_admin_code(QStringLiteral("AB123C"));

    expect_error<AdminCodeNotFound>([&] { service.is_usable_admin_code(QStringLiteral("AB123C")); },
        QStringLiteral("No admin code '****3C (6)' was found"));
    const QString renewed = code_of(1);
    EXPECT_TRUE(SIX.match(renewed).hasMatch()) << renewed.toStdString();
    // Compared without regard to case because the database compares that way: a new AB555D would
    // clash with the stored ab555d.
    EXPECT_FALSE(before.contains(renewed, Qt::CaseInsensitive)) << renewed.toStdString();
    // Row 1 keeps its key and cell and changes its code alone; rows 2 and 3 stay as they were.
    EXPECT_EQ(admin_rows(),
        (QStringList {
            QStringLiteral("1:11:") + renewed, QStringLiteral("2:12:XY987Z4"), QStringLiteral("3:13:ab555d") }));
    EXPECT_EQ(service.get_lockercell(renewed).tablekey, 11);
    // Neither code reaches the log.
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("AdminCodeRepository - INFO - 1 record(s) updated.") });
}

TEST_F(AdminCodesTest, RenewedCodeTakesTheLengthConfiguredNow)
{
    set_settings(m_env, { { "ADMIN_CODE_LENGTH", "7" } });
    // The used code has six characters and its replacement seven, so the length comes from the
    // setting and not from the old code.
    AdminCodesService().consume_admin_code(QStringLiteral("AB123C"));
    EXPECT_TRUE(SEVEN.match(code_of(1)).hasMatch()) << code_of(1).toStdString();
    EXPECT_EQ(code_of(2), QStringLiteral("XY987Z4"));
}

TEST_F(AdminCodesTest, DrawHeldByAnyRowIsDrawnAgain)
{
    // Another cell's code, the used code itself, another cell's code in other capitals, then a free one.
    ScriptedDraws service(
        { QStringLiteral("XY987Z4"), QStringLiteral("AB123C"), QStringLiteral("AB555D"), QStringLiteral("KL246M") });
    // XY987Z4 is held by row 2, AB123C by row 1 itself, and AB555D equals row 3's ab555d apart
    // from case. KL246M is free, so the fourth draw is the one written.
    service.consume_admin_code(QStringLiteral("AB123C"));
    EXPECT_EQ(service.draws_made(), 4);
    EXPECT_EQ(admin_rows(),
        (QStringList { QStringLiteral("1:11:KL246M"), QStringLiteral("2:12:XY987Z4"), QStringLiteral("3:13:ab555d") }));
}

TEST_F(AdminCodesTest, SharedCodeIsRenewedInEveryRow)
{
    insert_admin_code(4, 13, QStringLiteral("AB123C"));
    kelta::test::LogCapture log;
    // Rows 1 and 4 hold the same code. A single scripted draw is enough, because one update writes
    // the new code to both rows.
    ScriptedDraws service({ QStringLiteral("MN135P") });
    // Of the two cells sharing the code, 11 and 13, the look-up gives 11, the cell of the row with
    // the lower key.
    EXPECT_EQ(service.get_lockercell(QStringLiteral("AB123C")).tablekey, 11);
    service.consume_admin_code(QStringLiteral("AB123C"));
    EXPECT_EQ(admin_rows(),
        (QStringList { QStringLiteral("1:11:MN135P"), QStringLiteral("2:12:XY987Z4"), QStringLiteral("3:13:ab555d"),
            QStringLiteral("4:13:MN135P") }));
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("AdminCodeRepository - INFO - 2 record(s) updated.") });
}

TEST_F(AdminCodesTest, ConsumingAnUnknownCodeChangesNothing)
{
    const QStringList before = admin_rows();
    AdminCodesService service;
    expect_error<AdminCodeNotFound>([&] { service.consume_admin_code(QStringLiteral("ZZ000Z")); },
        QStringLiteral("No admin code '****0Z (6)' was found"));
    EXPECT_EQ(admin_rows(), before);
}

TEST_F(AdminCodesTest, CodeIsPassedAsGiven)
{
    // Lower case reaches the database unchanged; its comparison ignores case.
    AdminCodesService service;
    EXPECT_EQ(service.get_lockercell(QStringLiteral("ab555d")).tablekey, 13);
    EXPECT_EQ(service.get_lockercell(QStringLiteral("xy987z4")).tablekey, 12);
    // The leading blank is kept and counted: the message gives a length of 7 and the code does not
    // match AB123C.
    expect_error<AdminCodeNotFound>([&] { service.is_usable_admin_code(QStringLiteral(" AB123C")); },
        QStringLiteral("No admin code '****3C (7)' was found"));
}

TEST_F(AdminCodesTest, EmptyTableHasNoCodes)
{
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockercell_admin"));
    EXPECT_EQ(AdminCodeRepository::fetch_all_admin_codes(), QStringList());
    expect_error<AdminCodeNotFound>([] { AdminCodesService().consume_admin_code(QStringLiteral("AB123C")); },
        QStringLiteral("No admin code '****3C (6)' was found"));
}

TEST_F(AdminCodesTest, EveryCallClosesItsConnection)
{
    AdminCodesService service;
    service.is_usable_admin_code(QStringLiteral("AB123C"));
    service.get_lockercell(QStringLiteral("AB123C"));
    service.consume_admin_code(QStringLiteral("AB123C"));
    // The first consumption replaced the code, so the second one throws. This brings the error
    // path under the connection check below.
    expect_error<AdminCodeNotFound>([&] { service.consume_admin_code(QStringLiteral("AB123C")); },
        QStringLiteral("No admin code '****3C (6)' was found"));
    expect_no_connection_left();
}

} // namespace
