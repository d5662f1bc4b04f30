// A visit's answers in every journey as it ships: one kiosk per journey (its journey file, the program's page tables,
// the real code manager and code processing against the test database, the locker service on a loopback peer, scans
// through the scanner worker over a scripted scanner), and one row per road that opens a cell. Each row is a new visit
// from the start page; a drop-off gives its answers with taps on the journey's answer pages, one of them validated
// twice, then goes its road. The answers must be stored exactly once, in their order, with the booking activity of
// the opening that ends the visit, whatever page makes it; a refused attempt keeps them for the next one, and the next
// visit stores only its own.

#include "src/services/security/locking_service.h"
#include "tests/ui/page_customs/answer_pages_support.h"
#include "ui/page_customs/mirvelle/action.h"
#include "ui/page_customs/mirvelle/home.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelta
{
namespace
{

using test::BOOKING_CELL;
using test::CODE;
using test::CODELESS_BOOKING_CELL;
using test::HOME;
using test::LOCKERS;
using test::OWN_CELL;
using test::PERSONAL;
using test::PERSONAL_CODE;
using test::row_entry;
using test::row_of;

// A journey and the pages of its roads; none where the journey has no such road to a cell.
struct JourneyCase
{
    const char* company;
    const char* journey;
    // Where a booking code is typed.
    const char* code_page;
    // Where a scanned code is taken: a booking code, or the personal code of a holder on "Personal_code_validation".
    const char* scan_page;
    // Where a badge is presented; the holder's list then opens by badge.
    const char* badge_page;
    // Whether "Personal_code_validation" leads to the holder's list, which then opens by personal code.
    bool personal_code;
    // ACTION "0": the start button leads straight to the code page, and the kiosk starts with DEFAULT_ACTION
    // "checkout".
    bool straight_to_the_code = false;
};

// The template journeys' roads: the code page takes typed and scanned codes and badges.
constexpr JourneyCase template_journey(const char* company, const char* journey)
{
    return { company, journey, CODE, CODE, CODE, false };
}

void PrintTo(const JourneyCase& row, std::ostream* out)
{
    *out << row.journey;
}

const std::vector<JourneyCase> JOURNEYS {
    template_journey("default", "default"),
    template_journey("belltrove", "belltrove"),
    template_journey("dovrin", "dovrin"),
    template_journey("dunstaval", "dunstaval"),
    template_journey("harrowby", "harrowby"),
    // The profile names the default journey; the journey of its own is built in its place.
    template_journey("jossamer", "jossamer"),
    { "kemberlow", "kemberlow", CODE, CODE, CODE, true },
    { "mirvelle", "mirvelle", CODE, "Qr_code", CODE, false, true },
    { "ostravel", "ostravel", CODE, "Qrcode_validation", "Algo_identification", false },
    template_journey("pirrowen", "pirrowen"),
    template_journey("plaxon", "plaxon"),
    template_journey("tibbard", "tibbard"),
    template_journey("tollaby", "tollaby"),
    // The trenmor list opens only by personal code: a badge holder's tile opens nothing.
    { "trenmor", "trenmor", nullptr, PERSONAL, nullptr, true },
    template_journey("vantrel", "vantrel"),
    template_journey("vantrelcity", "vantrelcity"),
    template_journey("vorrel", "vorrel"),
    template_journey("wenholt", "wenholt"),
    template_journey("yarrowick", "yarrowick"),
};

class VisitAnswersTest : public test::VisitTest, public testing::WithParamInterface<JourneyCase>
{
public:
    void start(const JourneyCase& journey)
    {
        ASSERT_NO_FATAL_FAILURE(
            JourneyRoadsTest::start(journey.company, journey.journey, journey.straight_to_the_code));
    }

    // A new visit of a drop-off, with its answers given as a customer gives them: the action page's drop-off, then
    // the journey's first two answer pages, and the first again with another answer, as a page validated twice
    // leaves it. A journey without an answer page has no page to give them: its three answers stand in the state, as
    // a code page would find them.
    struct DropOff
    {
        // As the extras row must store them.
        QStringList answers;
        ActivityExtras pending;
        Counts before;
    };
    DropOff new_drop_off()
    {
        new_visit();
        ++m_visit;
        const std::vector<test::AnswerPage>& pages
            = test::answer_journey(QLatin1String(GetParam().journey)).answer_pages;
        QStringList answers;
        if (pages.empty()) {
            const QByteArray first = QByteArray::number(m_visit) + "1Km";
            const QByteArray again = QByteArray::number(m_visit) + "2Km";
            app_state().set_action(QStringLiteral("dropoff"));
            app_state().set_booking_activities_extras(extras_of({ { "mileage", first.constData() },
                { "terms_and_conditions", "validées" }, { "mileage", again.constData() } }));
            answers = QStringList { row_entry("mileage", first.constData()),
                row_entry("terms_and_conditions", "validées"), row_entry("mileage", again.constData()) };
        } else {
            begin_drop_off();
            for (std::size_t i = 0; i < std::min<std::size_t>(pages.size(), 2); ++i) {
                answers << answer_and_validate(pages[i], 0);
            }
            answers << answer_and_validate(pages.front(), 1);
        }
        return { answers, app_state().booking_activities_extras(), counts() };
    }

    // Nothing opened or stored since the visit began, and its answers still pending for its next attempt.
    void expect_kept(const DropOff& visit)
    {
        EXPECT_EQ(activities().size(), visit.before.activities);
        EXPECT_EQ(extras_rows().size(), visit.before.extras);
        EXPECT_EQ(app_state().booking_activities_extras(), visit.pending);
    }

    void identify_holder(bool by_personal_code)
    {
        JourneyRoadsTest::identify_holder(GetParam().badge_page, by_personal_code);
    }

    // The roads of the journey's rows.
    void typed_after_a_refused_code();
    void scanned();
    void two_part();
    void cell_tile_after_a_refused_tap(bool by_personal_code);
    void booking_tile_after_three_taps_on_one_without_code(bool by_personal_code);
    void abandoned_drop_off_then_a_collection();
    void code_typed_and_left();
    void next_customer_from_the_start_button();

private:
    int m_visit = 0;
};

void VisitAnswersTest::typed_after_a_refused_code()
{
    const DropOff visit = new_drop_off();
    type_code(GetParam().code_page, QStringLiteral("ZZ999Z"));
    EXPECT_EQ(shown(), QString::fromLatin1(GetParam().code_page));
    expect_kept(visit);
    type_code(GetParam().code_page, new_support_code());
    expect_opened_with(visit.answers, visit.before);
}

void VisitAnswersTest::scanned()
{
    const DropOff visit = new_drop_off();
    if (GetParam().scan_page == std::string(PERSONAL)) {
        scan_code(PERSONAL, PERSONAL_CODE);
        ASSERT_EQ(shown(), LOCKERS);
        tap_tile(OWN_CELL);
    } else {
        scan_code(GetParam().scan_page, new_support_code());
    }
    expect_opened_with(visit.answers, visit.before);
}

void VisitAnswersTest::two_part()
{
    const DropOff visit = new_drop_off();
    type_two_part_code(new_support_code());
    expect_opened_with(visit.answers, visit.before);
    EXPECT_EQ(app_state().code_algo_identification(), QString());
}

void VisitAnswersTest::cell_tile_after_a_refused_tap(bool by_personal_code)
{
    const DropOff visit = new_drop_off();
    identify_holder(by_personal_code);
    test::BoxCloser boxes;
    open_answers(false);
    tap_tile(OWN_CELL);
    EXPECT_EQ(shown(), LOCKERS);
    EXPECT_EQ(boxes.seen.size(), 1U);
    expect_kept(visit);
    open_answers(true);
    tap_tile(OWN_CELL);
    expect_opened_with(visit.answers, visit.before);
    EXPECT_EQ(std::get<1>(activities().back()), OWN_CELL.toLongLong());
}

void VisitAnswersTest::booking_tile_after_three_taps_on_one_without_code(bool by_personal_code)
{
    const DropOff visit = new_drop_off();
    identify_holder(by_personal_code);
    test::BoxCloser boxes;
    for (int attempt = 0; attempt < 3; ++attempt) {
        tap_tile(CODELESS_BOOKING_CELL);
    }
    // Refused as they come, without a code to process: no attempt counts toward the lock.
    EXPECT_EQ(shown(), LOCKERS);
    EXPECT_EQ(boxes.seen.size(), 3U);
    EXPECT_EQ(count("tarnelbkg_code_activity"), 0);
    EXPECT_FALSE(LockingService().is_locked());
    expect_kept(visit);
    tap_tile(BOOKING_CELL);
    expect_opened_with(visit.answers, visit.before);
    EXPECT_EQ(std::get<1>(activities().back()), BOOKING_CELL.toLongLong());
}

void VisitAnswersTest::abandoned_drop_off_then_a_collection()
{
    new_drop_off();
    const JourneyCase& journey = GetParam();
    show(journey.code_page ? journey.code_page : PERSONAL);
    // Gone before the code; the kiosk's inactivity brings the start page back.
    new_visit();
    app_state().set_action(QStringLiteral("checkout"));
    const Counts before = counts();
    if (journey.code_page) {
        type_code(journey.code_page, new_support_code());
    } else {
        identify_holder(true);
        tap_tile(OWN_CELL);
    }
    expect_opened_with({}, before);
    EXPECT_EQ(std::get<2>(activities().back()), QStringLiteral("checkout"));
}

// On each code page of the journey, a customer types a code on the page's own keys, looks at the help and comes back
// to it, then leaves without validating: the next customer finds the page as it showed before, not a code that would
// open the last one's cell at a tap. The lock's own page is left to the lock's table.
void VisitAnswersTest::code_typed_and_left()
{
    for (const QString& name : manager->page_names()) {
        auto* code_page = qobject_cast<CodePage*>(manager->pages().at(name).data());
        if (!code_page || !code_page->virtual_keyboard || name == QStringLiteral("Code_unlock_screen")) {
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        new_visit();
        show(name);
        const QStringList first = test::controls_of(*code_page);
        const QList<QLineEdit*> fields = code_page->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 1);
        for (const QChar key : QStringLiteral("12ABC3")) {
            test::press(test::button_with_text(*code_page->virtual_keyboard, QString(key)));
        }
        const QString typed = fields[0]->text();
        EXPECT_FALSE(typed.isEmpty());
        show("Help");
        show(name);
        // Inside the visit, the one-field code pages keep it (the two-part ones start each showing anew).
        if (name == QLatin1String(CODE) || name == QLatin1String(PERSONAL)) {
            EXPECT_EQ(fields[0]->text(), typed);
        }
        new_visit();
        show(name);
        EXPECT_EQ(fields[0]->text(), QString());
        EXPECT_FALSE(code_page->validate_button->isEnabled());
        test::expect_as_first_shown(test::controls_of(*code_page), first);
    }
}

// The last customer chose a drop-off (the end page's "open again" leads to the action page) and left: the next one,
// whom the start button takes straight to the code page, opens with the action the run started with.
void VisitAnswersTest::next_customer_from_the_start_button()
{
    new_visit();
    show("Action");
    tap(page<mirvelle::Action>("Action").dropoff_button, "Qr_code");
    ASSERT_EQ(app_state().action(), QStringLiteral("dropoff"));
    new_visit();
    EXPECT_EQ(app_state().action(), QStringLiteral("checkout"));
    const Counts before = counts();
    tap(page<mirvelle::Home>("Home").start_button, CODE);
    type_code(CODE, new_support_code());
    expect_opened_with({}, before);
    EXPECT_EQ(std::get<2>(activities().back()), QStringLiteral("checkout"));
}

TEST(VisitAnswersTable, HoldsEveryShippedJourney)
{
    QStringList listed;
    for (const JourneyCase& row : JOURNEYS) {
        listed << QLatin1String(row.journey);
    }
    listed.sort();
    EXPECT_EQ(listed, test::shipped_journeys());
}

TEST_P(VisitAnswersTest, EveryRoadToACellStoresTheVisitsAnswersOnceWithItsOpening)
{
    const JourneyCase& journey = GetParam();
    start(journey);
    if (journey.code_page) {
        SCOPED_TRACE("typed code after a refused one");
        typed_after_a_refused_code();
    }
    {
        SCOPED_TRACE("scanned code");
        scanned();
    }
    {
        SCOPED_TRACE("two-part code");
        two_part();
    }
    std::vector<bool> holders;
    if (journey.badge_page) {
        holders.push_back(false);
    }
    if (journey.personal_code) {
        holders.push_back(true);
    }
    for (const bool by_personal_code : holders) {
        SCOPED_TRACE(by_personal_code ? "personal code" : "badge");
        {
            SCOPED_TRACE("cell tile after a refused tap");
            cell_tile_after_a_refused_tap(by_personal_code);
        }
        {
            SCOPED_TRACE("booking tile after three taps on one without a code");
            booking_tile_after_three_taps_on_one_without_code(by_personal_code);
        }
    }
    {
        SCOPED_TRACE("abandoned drop-off, then a collection");
        abandoned_drop_off_then_a_collection();
    }
    {
        SCOPED_TRACE("code typed and left");
        code_typed_and_left();
    }
    if (journey.straight_to_the_code) {
        SCOPED_TRACE("next customer from the start button");
        next_customer_from_the_start_button();
    }
    EXPECT_FALSE(LockingService().is_locked());
}

INSTANTIATE_TEST_SUITE_P(Journeys, VisitAnswersTest, testing::ValuesIn(JOURNEYS),
    [](const testing::TestParamInfo<JourneyCase>& info) { return std::string(info.param.journey); });

} // namespace
} // namespace kelta
