#pragma once

// The roads to a cell of a journey as it ships, taken as a customer takes them: one kiosk per journey (its journey
// file, the program's page tables, the real code manager and code processing against the test database, the locker
// service on a loopback peer), codes typed on the pages' fields or read through the program's scanner worker over a
// scripted scanner, a badge presented to the badge page, tiles tapped on the holder's list. User 42 holds the badge
// "04A1B2C3" and the personal code "PC4242" and may open cells 1 and 2; booking 1 (code "12ABC3") is in cell 3,
// booking 2 (no code) in cell 9; a support code opens cell 5.

#include "src/services/security/successive_openings.h"
#include "src/utils/singleton.h"
#include "tests/ui/page_customs/edition_journey_fixture.h"
#include "tests/ui/page_templates/locker_tiles_support.h"
#include "tests/ui/shared_components/scanner_stand_in.h"
#include "ui/page_customs/ostravel/code_basic_validation.h"
#include "ui/page_templates/code_entry_page.h"
#include "ui/page_templates/lockers.h"
#include "ui/shared_components/qr_code_worker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace kelta::test
{

inline const QString HOME = QStringLiteral("Home");
inline const QString LOCKERS = QStringLiteral("Lockers");
inline const QString BADGE = QStringLiteral("04A1B2C3");
inline const QString PERSONAL_CODE = QStringLiteral("PC4242");
// The holder's own cells, their booking (code "12ABC3", cell 3) and a booking without a code (cell 9).
inline const QString OWN_CELL = QStringLiteral("1");
inline const QString BOOKING_CELL = QStringLiteral("3");
inline const QString CODELESS_BOOKING_CELL = QStringLiteral("9");

inline constexpr const char* CODE = "Code_basic_validation";
inline constexpr const char* PERSONAL = "Personal_code_validation";

// The scanner behind the program's one scanner worker, for the whole test program.
inline std::shared_ptr<ScannerStandIn>& scanner()
{
    static std::shared_ptr<ScannerStandIn> stand_in = std::make_shared<ScannerStandIn>();
    return stand_in;
}

// The program's one scanner worker, over the scanner above: made before the first test, whatever its suite, and
// ended after the last.
class ScannerWorkerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        using namespace std::chrono_literals;
        // Read by the worker when it is built, once for the program; each kiosk's code manager reads QRCODE again.
        EnvScope suite_env;
        suite_env.set("QRCODE", "1");
        suite_env.set("IDLE_TIME", "30");
        create_qr_code_worker(reading_from(scanner(), 1ms));
    }

    void TearDown() override
    {
        qr_code_worker()->stop();
        scanner()->release();
        qr_code_worker()->shutdown();
    }
};

inline testing::Environment* const scanner_worker_environment
    = testing::AddGlobalTestEnvironment(new ScannerWorkerEnvironment);

class JourneyRoadsTest : public EditionJourneyTest
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        env.set("QRCODE", "1");
        env.set("IDLE_TIME", "30");
        env.set("LANGUAGES", "en,English;fr,Français");
        for (const char* name : { "ACTION", "PREVENT_SIMULTANEOUS_OPENINGS" }) {
            env.unset(name);
        }
        env.set("IS_ALGO_0", "0");
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "0");
        singleton<SuccessiveOpenings>::forget();
        give_cells({ 1, 2 });
        insert_booking({ .tablekey = 1,
            .lockercell = 21,
            .code = QStringLiteral("12ABC3"),
            .enddate = DateTime::from_parts(2099, 1, 1),
            .user = 42 });
        insert_booking({ .tablekey = 2, .lockercell = 23, .enddate = DateTime::from_parts(2099, 1, 1), .user = 42 });
    }

    void TearDown() override
    {
        EditionJourneyTest::TearDown();
        m_start_up.reset();
        singleton<SuccessiveOpenings>::forget();
    }

    // The kiosk of the journey, Home on show; a support code is long enough to be typed in two parts. With
    // `straight_to_the_code` (ACTION "0") the start button leads straight to the code page, and the kiosk starts
    // with DEFAULT_ACTION "checkout".
    void start(const char* company, const char* journey, bool straight_to_the_code = false)
    {
        if (straight_to_the_code) {
            env.set("ACTION", "0");
            m_start_up.emplace("checkout");
        }
        ASSERT_NO_FATAL_FAILURE(open_kiosk(company, journey, "3"));
        ASSERT_EQ(shown(), HOME);
    }

    // The page a successful opening leads to.
    QString door_page() const
    {
        if (manager->page_names().contains(QStringLiteral("Open_locker"))) {
            return QStringLiteral("Open_locker");
        }
        return app_state().action() == QStringLiteral("dropoff") ? QStringLiteral("Open_to_dropoff")
                                                                 : QStringLiteral("Open_to_collect");
    }

    // `page` on show, shown now unless it is already.
    void show(const QString& page)
    {
        if (shown() != page) {
            manager->navigate_to(page);
        }
        ASSERT_EQ(shown(), page);
    }
    void show(const char* page) { show(QString::fromLatin1(page)); }

    // The field of a one-field code page.
    QLineEdit* code_field() const
    {
        if (auto* entry = qobject_cast<CodeEntryPage*>(manager->current_page())) {
            return entry->code_input;
        }
        if (auto* ostravel_page = qobject_cast<ostravel::Code_basic_validation*>(manager->current_page())) {
            return ostravel_page->code_input;
        }
        ADD_FAILURE() << "no code field on " << shown().toStdString();
        return nullptr;
    }

    // `code` typed on `page` and validated.
    void type_code(const char* page, const QString& code)
    {
        show(page);
        QLineEdit* field = code_field();
        ASSERT_NE(field, nullptr);
        field->setText(code);
        QPushButton* validate = qobject_cast<CodePage*>(manager->current_page())->validate_button;
        ASSERT_TRUE(validate->isEnabled());
        QTest::mouseClick(validate, Qt::LeftButton);
    }

    // `code` read by the scanner while `page` is on show; the page is left.
    void scan_code(const char* page, const QString& code)
    {
        show(page);
        scanner()->script(code);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != QString::fromLatin1(page); }, 10000)) << page;
    }

    // The holder identified on the journey's page for it, their list on show: the personal code typed on its page,
    // or the badge presented to `badge_page`.
    void identify_holder(const char* badge_page, bool by_personal_code)
    {
        if (by_personal_code) {
            type_code(PERSONAL, PERSONAL_CODE);
        } else {
            show(badge_page);
            qobject_cast<CodePage*>(manager->current_page())->handle_uid_read({ { QStringLiteral("uid"), BADGE } });
        }
        ASSERT_EQ(shown(), LOCKERS);
    }

    void tap_tile(const QString& number)
    {
        const Tile tile = tile_of(page<Lockers>("Lockers"), number);
        ASSERT_NE(tile.button, nullptr);
        test::tap(tile.button);
    }

private:
    std::optional<StartUpDefaultAction> m_start_up;
};

} // namespace kelta::test
