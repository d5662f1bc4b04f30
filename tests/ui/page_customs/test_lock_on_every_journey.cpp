// Every journey as it ships, on a locked kiosk: whatever road a guesser takes (a restart, the unlock page's help
// button and the inactivity timer, a code page reached anyhow, a locker list left on show), nothing is looked up,
// recorded or opened, and the kiosk shows its lock page. A right unlock answer still ends the lock.

#include "tests/support/secret_file.h"
#include "tests/ui/page_customs/edition_journey_fixture.h"
#include "tests/ui/page_templates/locker_tiles_support.h"

#include "src/services/security/locking_service.h"
#include "src/services/security/successive_openings.h"
#include "src/services/security/unlock_code_config.h"
#include "src/utils/singleton.h"
#include "ui/idle_manager.h"
#include "ui/page_customs/mirvelle/qr_code.h"
#include "ui/page_customs/ostravel/qrcode_validation.h"
#include "ui/page_customs/vantrel/code_unlock_screen.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/screen_lock.h"
#include "ui/page_templates/unlock_page.h"
#include "ui/shared_components/help_button.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace kelta::test
{
namespace
{

const QString SCREEN_LOCK = QStringLiteral("Screen_lock");
const QString UNLOCK = QStringLiteral("Code_unlock_screen");
const QString LOCKERS = QStringLiteral("Lockers");
// Booking 1's code: it opens cell 3 on an unlocked kiosk.
const QString VALID_CODE = QStringLiteral("12ABC3");
const QString BADGE = QStringLiteral("04A1B2C3");
const QString PERSONAL_CODE = QStringLiteral("PC4242");

struct JourneyRow
{
    const char* company;
    const char* journey;
};

// Each journey with the company whose kiosk runs it (jossamer's profile names the default journey).
const std::vector<JourneyRow> JOURNEYS {
    { "belltrove", "belltrove" },
    { "default", "default" },
    { "dovrin", "dovrin" },
    { "dunstaval", "dunstaval" },
    { "harrowby", "harrowby" },
    { "jossamer", "jossamer" },
    { "kemberlow", "kemberlow" },
    { "mirvelle", "mirvelle" },
    { "ostravel", "ostravel" },
    { "pirrowen", "pirrowen" },
    { "plaxon", "plaxon" },
    { "tibbard", "tibbard" },
    { "tollaby", "tollaby" },
    { "trenmor", "trenmor" },
    { "vantrel", "vantrel" },
    { "vantrelcity", "vantrelcity" },
    { "vorrel", "vorrel" },
    { "wenholt", "wenholt" },
    { "yarrowick", "yarrowick" },
};

// The page as its class; a page of another class fails the test.
template <typename T> T& as(Page& page)
{
    auto* typed = qobject_cast<T*>(&page);
    if (!typed) {
        throw std::logic_error("page " + page.page_name().toStdString() + " is not of the expected class");
    }
    return *typed;
}

// The one field the page offers for typing.
QLineEdit& only_field(Page& page)
{
    const QList<QLineEdit*> fields = page.findChildren<QLineEdit*>();
    if (fields.size() != 1) {
        throw std::logic_error("page " + page.page_name().toStdString() + " has not one field");
    }
    return *fields.first();
}

// What a guesser does on a code page: a typed code, a scanned one, a badge. Each is done on the page on show.
struct Identification
{
    const char* page;
    const char* what;
    std::function<void(Page&)> present;
};

void type_and_validate(Page& page, const QString& code)
{
    only_field(page).setText(code);
    QPushButton* validate = as<CodePage>(page).validate_button;
    ASSERT_TRUE(validate->isEnabled());
    QTest::mouseClick(validate, Qt::LeftButton);
}

void read_badge(Page& page)
{
    as<CodePage>(page).handle_uid_read({ { QStringLiteral("uid"), BADGE } });
}

const std::vector<Identification> IDENTIFICATIONS {
    { "Code_basic_validation", "typed code", [](Page& page) { type_and_validate(page, VALID_CODE); } },
    { "Code_basic_validation", "badge", read_badge },
    { "Personal_code_validation", "typed personal code", [](Page& page) { type_and_validate(page, PERSONAL_CODE); } },
    { "Personal_code_validation", "badge", read_badge },
    { "Algo_identification", "scanned code",
        [](Page& page) { as<Algo_identification>(page).handle_qr_code(VALID_CODE); } },
    { "Algo_identification", "badge", read_badge },
    { "Algo_validation", "both parts", [](Page& page) { as<Algo_validation>(page).validate_code(VALID_CODE); } },
    { "Qrcode_validation", "scanned code",
        [](Page& page) { as<ostravel::Qrcode_validation>(page).handle_qr_code(VALID_CODE); } },
    { "Qr_code", "scanned code", [](Page& page) { as<mirvelle::Qr_code>(page).handle_qr_code(VALID_CODE); } },
};

class LockOnEveryJourney : public EditionJourneyTest, public testing::WithParamInterface<JourneyRow>
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        const QString unlock_config = m_secrets.filePath(QStringLiteral("unlock.json"));
        ASSERT_TRUE(write_secret_file(unlock_config, R"({"S1": 13, "S2": 7, "S3": 17})"));
        env.set("UNLOCK_CONFIG", QFile::encodeName(unlock_config));
        UnlockCodeConfig::reset();
        // The interval rule of the trenmor tiles, off.
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "0");
        env.unset("PREVENT_SIMULTANEOUS_OPENINGS");
        singleton<SuccessiveOpenings>::forget();
        insert_running_booking();
        give_cells({ 1, 2 });
    }

    void TearDown() override
    {
        EditionJourneyTest::TearDown();
        UnlockCodeConfig::reset();
        singleton<SuccessiveOpenings>::forget();
        app_state().reset_inputs_value();
    }

    // The attempt of a third refused code: it blocks the kiosk for SCREEN_LOCK_TIMER (60 s).
    void lock_kiosk()
    {
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, "
                           "event_date, safety_level, lockersystem) VALUES ('lock', 'X', 'A404', ?, 0, 1)"),
            { kiosk_now() });
    }
    void lift_lock() { database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity")); }

    void show(const QString& page)
    {
        manager->navigate_to(page);
        ASSERT_EQ(shown(), page);
    }

    Page& page_named(const QString& name) const { return *manager->pages().at(name).data(); }

    // The lock page's button when the journey has one, else the page shown as another road would.
    void go_to_unlock_page(const QString& lock_page)
    {
        if (lock_page == SCREEN_LOCK) {
            ASSERT_EQ(shown(), SCREEN_LOCK);
            QTest::mouseClick(as<Screen_lock>(page_named(SCREEN_LOCK)).unlock_button, Qt::LeftButton);
            ASSERT_EQ(shown(), UNLOCK);
        } else {
            show(UNLOCK);
        }
    }

    // The holder's cells as the journey's identification page leaves them: by personal code where the journey has
    // that page, by badge otherwise.
    void identify_holder(bool by_personal_code)
    {
        if (!by_personal_code) {
            identify_badge_holder();
            return;
        }
        UidDatas data = ProcessController().submit_personal_code(PERSONAL_CODE).to_response_dict();
        data.insert_or_assign(QStringLiteral("code"), PERSONAL_CODE);
        app_state().set_uid_datas(std::move(data));
    }

    // The unlock page's answer typed and validated, whichever edition's page it is.
    void answer_challenge()
    {
        Page& page = page_named(UNLOCK);
        const auto answer = [](const QString& sav_code, QLineEdit* field, QPushButton* validate) {
            field->setText(LockingService().generate_unlocking_code(sav_code));
            ASSERT_TRUE(validate->isEnabled());
            QTest::mouseClick(validate, Qt::LeftButton);
        };
        if (auto* unlock = qobject_cast<Code_unlock_screen*>(&page)) {
            answer(unlock->sav_code, unlock->code_input, unlock->validate_button);
        } else if (auto* edition = qobject_cast<UnlockPage*>(&page)) {
            answer(edition->sav_code, edition->code_input, edition->validate_button);
        } else {
            auto& own = as<vantrel::Code_unlock_screen>(page);
            answer(own.sav_code, own.code_input, own.validate_button);
        }
    }

    // Nothing went through: the locker service heard nothing, and the only attempt is the one that locked.
    void expect_nothing_processed()
    {
        EXPECT_TRUE(openings().empty());
        EXPECT_EQ(code_activities(), std::vector<std::string> { "X A404 0" });
        EXPECT_TRUE(activities().empty());
    }

    // A failure box would wait for a finger: closed at once, and kept to be seen.
    BoxCloser boxes;

private:
    QTemporaryDir m_secrets;
};

TEST(LockOnEveryJourneyTable, HoldsEveryShippedJourney)
{
    QStringList listed;
    for (const JourneyRow& row : JOURNEYS) {
        listed << QLatin1String(row.journey);
    }
    listed.sort();
    EXPECT_EQ(listed, shipped_journeys());
}

TEST_P(LockOnEveryJourney, NoRoadGetsAnIdentificationThroughTheLock)
{
    lock_kiosk();
    // (a) The kiosk restarted while locked: its first page sends it to the lock page.
    ASSERT_NO_FATAL_FAILURE(open_kiosk(GetParam().company, GetParam().journey));
    const QStringList pages = manager->page_names();
    // The one journey without a lock page, jossamer's, stays on its start page.
    EXPECT_EQ(pages.contains(SCREEN_LOCK), std::string(GetParam().journey) != "jossamer");
    const QString lock_page = pages.contains(SCREEN_LOCK) ? SCREEN_LOCK : QStringLiteral("Home");
    EXPECT_EQ(shown(), lock_page);

    // (b) The unlock page's help button, then the inactivity timer: the start page it brings back sends the kiosk
    // to the lock page again.
    if (pages.contains(UNLOCK)) {
        ASSERT_NO_FATAL_FAILURE(go_to_unlock_page(lock_page));
        // Each edition's unlock page has the help button in its header.
        auto* help = page_named(UNLOCK).findChild<HelpButton*>();
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Help"));
        IdleManager idle(10, manager.get());
        idle.on_page_changed(shown());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !idle.timer().isActive(); }));
        EXPECT_EQ(shown(), lock_page);
    }

    // (c) Each code page of the journey, reached by any road: a valid code, a scanned one, a badge.
    for (const Identification& identification : IDENTIFICATIONS) {
        const QString page = QString::fromLatin1(identification.page);
        if (!pages.contains(page)) {
            continue;
        }
        SCOPED_TRACE(std::string(identification.page) + " " + identification.what);
        ASSERT_NO_FATAL_FAILURE(show(page));
        identification.present(page_named(page));
        EXPECT_EQ(shown(), lock_page);
    }

    // (d) A locker list on show when the lock falls: a tap on the holder's tile opens nothing.
    if (pages.contains(LOCKERS)) {
        lift_lock();
        identify_holder(pages.contains(QStringLiteral("Personal_code_validation")));
        ASSERT_NO_FATAL_FAILURE(show(LOCKERS));
        lock_kiosk();
        Lockers& list = as<Lockers>(page_named(LOCKERS));
        ASSERT_GT(list.page_layout->count(), 0);
        test::tap(list.page_layout->itemAt(0)->widget());
        EXPECT_EQ(shown(), lock_page);
    }
    expect_nothing_processed();
    EXPECT_TRUE(boxes.seen.empty());

    // A right answer on the unlock page ends the lock and shows the start page.
    if (pages.contains(UNLOCK)) {
        ASSERT_NO_FATAL_FAILURE(go_to_unlock_page(lock_page));
        ASSERT_NO_FATAL_FAILURE(answer_challenge());
        EXPECT_EQ(shown(), QStringLiteral("Home"));
        EXPECT_FALSE(LockingService().is_locked());
    }
    EXPECT_TRUE(openings().empty());
}

INSTANTIATE_TEST_SUITE_P(Journeys, LockOnEveryJourney, testing::ValuesIn(JOURNEYS),
    [](const testing::TestParamInfo<JourneyRow>& info) { return std::string(info.param.journey); });

} // namespace
} // namespace kelta::test
