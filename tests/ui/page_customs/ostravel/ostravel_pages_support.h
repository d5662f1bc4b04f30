#pragma once

// The ostravel kiosk of the page tests: the code-processing kiosk (test database, locker service on a loopback peer)
// under a page manager over the shipped ostravel journey, with the edition's pages (their timers a hundredth as long)
// and recording stand-ins for the template pages around them, or the program's own table.

#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/code_manager.h"
#include "ui/journey_tables/journey_tables.h"
#include "ui/page_customs/ostravel/algo_identification.h"
#include "ui/page_customs/ostravel/algo_validation.h"
#include "ui/page_customs/ostravel/code_basic_validation.h"
#include "ui/page_customs/ostravel/end.h"
#include "ui/page_customs/ostravel/help.h"
#include "ui/page_customs/ostravel/open_locker.h"
#include "ui/page_customs/ostravel/qrcode_validation.h"

#include <QFile>

namespace kelta::test
{

class OstravelPagesTest : public KioskPagesTest
{
public:
    void SetUp() override
    {
        KioskPagesTest::SetUp();
        env.set("COMPANY", "ostravel");
        env.set("MIN_CODE_LENGTH", "6");
        for (const char* name : { "DEFAULT_ACTION", "STOVANE_WORKER_URL" }) {
            env.unset(name);
        }
        app_state().reset_inputs_value();
        app_state().set_lockercell(std::nullopt);
        app_state().set_server_hash(std::nullopt);
        insert_running_booking();
        // Booking 2, "22BBB2", in cell 5 (key 22).
        insert_booking({ .tablekey = 2, .lockercell = 22, .code = QStringLiteral("22BBB2"), .user = 42 });
        JourneysDir::get().make_empty();
        QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/ostravel_journey.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        JourneysDir::get().write(QStringLiteral("ostravel_journey.json"), file.readAll());
    }

    void TearDown() override
    {
        KioskPagesTest::TearDown();
        app_state().reset_inputs_value();
        app_state().set_lockercell(std::nullopt);
        app_state().set_server_hash(std::nullopt);
    }

    // The edition's pages over recording stand-ins; "Home" on show.
    PageManager& build_edition()
    {
        registry = {};
        const QString table = QStringLiteral("ostravel");
        _register(registry, table, page_class<Quick<ostravel::Qrcode_validation>>());
        _register(registry, table, page_class<Quick<ostravel::Code_basic_validation>>());
        _register(registry, table, page_class<Quick<ostravel::Algo_identification>>());
        _register(registry, table, page_class<Quick<ostravel::Algo_validation>>());
        _register(registry, table, page_class<ostravel::Open_locker>());
        _register(registry, table, page_class<ostravel::End>());
        _register(registry, table, page_class<ostravel::Help>());
        for (const char* name : { "Home", "Action", "Lockers", "Screen_lock", "Code_unlock_screen" }) {
            _register(registry, table, recording_class(QString::fromLatin1(name)));
        }
        page_calls().clear();
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        return *manager;
    }

    // The program's own table: every page of the journey as the kiosk builds it.
    PageManager& build_program()
    {
        registry = PAGES_BY_JOURNEY();
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        return *manager;
    }

    template <typename T> T& page(const char* name) const
    {
        T* found = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    ostravel::Qrcode_validation& qrcode() const { return page<ostravel::Qrcode_validation>("Qrcode_validation"); }
    ostravel::Code_basic_validation& basic() const
    {
        return page<ostravel::Code_basic_validation>("Code_basic_validation");
    }
    ostravel::Algo_identification& first_part() const
    {
        return page<ostravel::Algo_identification>("Algo_identification");
    }
    ostravel::Algo_validation& second_part() const { return page<ostravel::Algo_validation>("Algo_validation"); }
    ostravel::Open_locker& opening() const { return page<ostravel::Open_locker>("Open_locker"); }
    ostravel::End& end() const { return page<ostravel::End>("End"); }
    ostravel::Help& help() const { return page<ostravel::Help>("Help"); }

    // A code read by the scanner as the QR-code page receives it while it is shown and served by the code manager.
    void scan(const QString& code) const
    {
        ASSERT_EQ(shown(), QStringLiteral("Qrcode_validation"));
        ASSERT_EQ(manager->code_manager().current_page(), QStringLiteral("Qrcode_validation"));
        qrcode().handle_qr_code(code);
    }

    // The requests to the locker service (the worker service's digest requests aside).
    std::size_t door_openings() const
    {
        std::size_t count = 0;
        for (const std::string& request : openings()) {
            count += request.rfind("/open ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Types `code` on the code entry page and validates it.
    void type_and_validate(const QString& code) const
    {
        type_on(*basic().virtual_keyboard, code);
        QTest::mouseClick(basic().validate_button, Qt::LeftButton);
    }
};

} // namespace kelta::test
