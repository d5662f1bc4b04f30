// The next customer finds every answer page of every shipped journey as the first customer of the day found it. One
// kiosk per journey (its journey file, the program's page tables, the real code manager and code processing against
// the test database, the locker service on a loopback peer). A customer answers a page with taps and walks away,
// by inactivity or through the help page; or validates every answer page and leaves at the code page; or opens a
// cell and goes from the end page back to the start. The next customer reaches the same pages: every control shows
// as at the page's first showing after start-up, and the cell that customer opens stores their own answers only, in
// page order.

#include "src/services/security/locking_service.h"
#include "tests/ui/page_customs/answer_pages_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kelta
{
namespace
{

using test::AnswerJourney;
using test::CODE;
using test::controls_of;
using test::expect_as_first_shown;
using test::HOME;

// Each page of each shipped journey is an answer page of the table, a code page or a page that takes no answer, and
// the table lists a journey's answer pages in the journey's order: a new answer page cannot go unchecked.
TEST(AnswerPagesTable, HoldsEveryAnswerPageOfEveryShippedJourney)
{
    QStringList listed;
    for (const AnswerJourney& row : test::answer_journeys()) {
        SCOPED_TRACE(row.journey);
        listed << QLatin1String(row.journey);
        QStringList answer_pages;
        for (const QString& page : test::shipped_journey_pages(QLatin1String(row.journey))) {
            const bool code = test::CODE_PAGES.contains(page);
            const bool other = test::OTHER_PAGES.contains(page);
            if (!code && !other) {
                answer_pages << page;
            }
            EXPECT_FALSE(code && other) << page.toStdString();
        }
        QStringList in_table;
        for (const test::AnswerPage& page : row.answer_pages) {
            in_table << QLatin1String(page.name);
        }
        EXPECT_EQ(answer_pages, in_table);
    }
    listed.sort();
    EXPECT_EQ(listed, test::shipped_journeys());
}

class AnswerPagesTest : public test::VisitTest, public testing::WithParamInterface<AnswerJourney>
{
public:
    // The kiosk of the journey, Home on show, and each answer page as it showed the first time.
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(JourneyRoadsTest::start(GetParam().company, GetParam().journey));
        for (const test::AnswerPage& answer_page : GetParam().answer_pages) {
            const QString page = QLatin1String(answer_page.name);
            ASSERT_NO_FATAL_FAILURE(show(page));
            first_showing[page] = controls_of(page_named(page));
        }
        show(HOME);
    }

    // A new visit from the start page, begun as a drop-off; no refusal of an earlier one counts toward the lock.
    void begin_visit()
    {
        ASSERT_EQ(shown(), HOME);
        new_visit();
        begin_drop_off();
    }

    // `page` reached in the visit, showing every control as at its first showing.
    void expect_as_first_shown_on(const QString& page)
    {
        SCOPED_TRACE("next customer on " + page.toStdString());
        show(page);
        expect_as_first_shown(controls_of(page_named(page)), first_showing.at(page));
    }

    // A new support code typed on the code page: the cell opens with `answers`, and nothing else, stored.
    void open_with(const QStringList& answers)
    {
        const Counts before = counts();
        type_code(CODE, new_support_code());
        expect_opened_with(answers, before);
    }

    // The next visit: each of `pages` as first shown, then answered otherwise and validated, then a code: the
    // opening stores those answers only, in page order.
    void next_customer_on(const std::vector<test::AnswerPage>& pages)
    {
        begin_visit();
        QStringList answers;
        for (const test::AnswerPage& page : pages) {
            expect_as_first_shown_on(QLatin1String(page.name));
            answers << answer_and_validate(page, 1);
        }
        open_with(answers);
        leave_by_inactivity();
    }

    // Each answer page's controls at its first showing after start-up.
    std::map<QString, QStringList> first_showing;
};

TEST_P(AnswerPagesTest, TheNextCustomerFindsEveryAnswerPageAsItFirstShowed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The pages said to take no answer have no control that would keep one.
    for (const QString& name : manager->page_names()) {
        if (test::OTHER_PAGES.contains(name)) {
            EXPECT_FALSE(test::holds_answer_controls(page_named(name))) << name.toStdString();
        }
    }

    for (const test::AnswerPage& page : GetParam().answer_pages) {
        SCOPED_TRACE(page.name);
        for (const bool through_help : { false, true }) {
            SCOPED_TRACE(through_help ? "answered, then help and the start page" : "answered, then inactivity");
            begin_visit();
            const QString name = QLatin1String(page.name);
            const test::PageAnswers answers = answers_on(name);
            answers.give(0);
            // The answer shows: the next customer would see it, were it kept.
            if (answers.marks_page()) {
                EXPECT_NE(controls_of(page_named(name)), first_showing.at(name));
            }
            if (through_help) {
                leave_through_help();
            } else {
                leave_by_inactivity();
            }
            next_customer_on({ page });
        }
    }

    const std::vector<test::AnswerPage>& pages = GetParam().answer_pages;
    if (pages.empty()) {
        return;
    }
    {
        SCOPED_TRACE("every answer page validated, then left at the code page");
        begin_visit();
        for (const test::AnswerPage& page : pages) {
            answer_and_validate(page, 0);
        }
        show(CODE);
        leave_by_inactivity();
        next_customer_on(pages);
    }
    {
        SCOPED_TRACE("every answer page validated, a cell opened, then the end page's way home");
        begin_visit();
        QStringList answers;
        for (const test::AnswerPage& page : pages) {
            answers << answer_and_validate(page, 0);
        }
        open_with(answers);
        leave_through_end();
        // The last opening is the last customer's: nothing of the next visit is recorded on it.
        EXPECT_FALSE(app_state().opening_activity());
        EXPECT_FALSE(app_state().lockercell());
        next_customer_on(pages);
    }
    EXPECT_FALSE(LockingService().is_locked());
}

INSTANTIATE_TEST_SUITE_P(Journeys, AnswerPagesTest, testing::ValuesIn(test::answer_journeys()),
    [](const testing::TestParamInfo<AnswerJourney>& info) { return std::string(info.param.journey); });

} // namespace
} // namespace kelta
