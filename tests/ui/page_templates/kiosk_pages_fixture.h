#pragma once

// The kiosk of the locker list and opening page tests: the code-processing kiosk (test database, locker service on
// a loopback peer) under a page manager whose journey holds the real Lockers and Open_locker pages and recording
// stand-ins for the pages around them. User 42 holds the badge "04A1B2C3" and the personal code "PC4242".

#include "src/process/process_controller.h"
#include "tests/src/process/process_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/ui/page_test_support.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/journey_tables/journey_tables.h"
#include "ui/page_manager.h"
#include "ui/page_templates/lockers.h"
#include "ui/page_templates/open_locker.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kelta::test
{

// What an error box showed before the test closed it.
struct SeenBox
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString style;
};

// Closes every modal message box as soon as it runs, with its OK button, and keeps what it showed.
class BoxCloser
{
public:
    BoxCloser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    seen.push_back(
                        { box->text(), box->windowTitle(), box->icon(), box->standardButtons(), box->styleSheet() });
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        m_timer.start();
    }

    std::vector<SeenBox> seen;

private:
    QTimer m_timer;
};

class KioskPagesTest : public ProcessTest
{
public:
    void SetUp() override
    {
        ProcessTest::SetUp();
        JourneysDir::get();
        ensure_theme_table();
        env.set("COMPANY", "default");
        env.set("ENV", "dev");
        env.set("SCREEN_RES", "1024");
        env.set("SCREEN_LOCK_TIMER", "60");
        env.unset("LOCKER_FILTER");
        env.unset("QRCODE");
        env.unset("RFID");
        env.unset("ADVERTISEMENT_URL");
        app_state().set_language(QStringLiteral("en"));
        app_state().set_action(QStringLiteral("checkout"));
        app_state().set_booking_activities_extras({});
        app_state().set_opening_activity(std::nullopt);
        app_state().set_uid_datas({});
        database().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_badge (rfid, lockersystem, `user`, expiration) VALUES ('04A1B2C3', 1, 42, NULL)"));
        database().execute(QStringLiteral("INSERT INTO tarnelbkg_personal_code (code, lockersystem, `user`, "
                                          "expiration) VALUES ('PC4242', 1, 42, NULL)"));
    }

    void TearDown() override
    {
        manager.reset();
        app_state().set_booking_activities_extras({});
        app_state().set_uid_datas({});
        ProcessTest::TearDown();
    }

    // Cells of lockersystem 1 with tablekeys 100 + number, the ones user 42 may open listed in users_sites.
    void give_cells(const std::vector<qint64>& numbers, const std::vector<qint64>& others = {})
    {
        QStringList own;
        for (const qint64 number : numbers) {
            insert_cell({ .tablekey = 100 + number, .cellnumber = number });
            own << QString::number(number);
        }
        for (const qint64 number : others) {
            insert_cell({ .tablekey = 100 + number, .cellnumber = number });
        }
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_users_sites (user_tablekey, site_tablekey, lockercells) "
                           "VALUES (42, 1, ?)"),
            { own.join(QLatin1Char(',')) });
    }

    // A support code of cell 22 for the next customer: it opens its cell once, so each customer gets one.
    QString new_support_code()
    {
        const QString code = QStringLiteral("AB%1C").arg(100 + ++m_support_codes);
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) VALUES (1, 22, ?)"),
            { code });
        return code;
    }

    // Locks the kiosk: the last refusal brought the safety level to zero, for SCREEN_LOCK_TIMER (60 s).
    void lock_kiosk()
    {
        database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, "
                                          "event_date, safety_level, lockersystem) VALUES ('lock', 'X', 'A404', ?, 0, "
                                          "1)"),
            { kiosk_now() });
    }
    // The lock and every attempt before it forgotten.
    void lift_lock() { database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity")); }

    // The badge holder's look-up as the code pages store it.
    void identify_badge_holder()
    {
        app_state().set_uid_datas(ProcessController().submit_uid(QStringLiteral("04A1B2C3")));
    }

    // The window over the real template pages and recording stand-ins, "Home" on show.
    PageManager& build(
        const QStringList& pages = { QStringLiteral("Home"), QStringLiteral("Lockers"), QStringLiteral("Open_locker"),
            QStringLiteral("End"), QStringLiteral("Help"), QStringLiteral("Screen_lock") })
    {
        write_default_journey(pages);
        registry = {};
        register_default_pages(registry);
        for (const char* name : { "Home", "End", "Help", "Screen_lock" }) {
            _register(registry, QStringLiteral("default"), recording_class(QString::fromLatin1(name)));
        }
        page_calls().clear();
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        return *manager;
    }

    // A journey whose file is in the journeys directory, filed again under the journey name `named` with its page
    // table: the kiosk of a profile that names `named` runs it (the jossamer journey, which no profile names).
    void file_journey_as(const QString& journey, const QString& named)
    {
        QFile file(JourneysDir::get().file(journey + QStringLiteral("_journey.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const nlohmann::ordered_json definition = nlohmann::ordered_json::parse(file.readAll().toStdString());
        JourneysDir::get().write(named + QStringLiteral("_journey.json"),
            QByteArray::fromStdString(nlohmann::ordered_json {
                { named.toStdString() + "_journey", definition.at(journey.toStdString() + "_journey") } }
                                          .dump()));
        registry[named] = registry.at(journey);
    }

    QString shown() const
    {
        for (const auto& [name, page] : manager->pages()) {
            if (page.data() == manager->current_page()) {
                return name;
            }
        }
        return QString();
    }

    Lockers& lockers() const { return *qobject_cast<Lockers*>(manager->pages().at(QStringLiteral("Lockers")).data()); }
    Open_locker& open_locker() const
    {
        return *qobject_cast<Open_locker*>(manager->pages().at(QStringLiteral("Open_locker")).data());
    }

    // The extras rows: activity reference and metadata, in order.
    std::vector<std::pair<QString, QString>> extras_rows()
    {
        std::vector<std::pair<QString, QString>> rows;
        for (const Row& row : database().query(
                 QStringLiteral("SELECT activity, metadata FROM tarnelbkg_booking_activity_extra ORDER BY tablekey"))) {
            rows.emplace_back(std::get<QString>(row.at(QStringLiteral("activity"))),
                std::get<QString>(row.at(QStringLiteral("metadata"))));
        }
        return rows;
    }

    // The booking activities: reference, cell number and event name, in order.
    std::vector<std::tuple<QString, qint64, QString>> activities()
    {
        std::vector<std::tuple<QString, qint64, QString>> rows;
        for (const Row& row : database().query(QStringLiteral(
                 "SELECT reference, cellnumber, eventname FROM tarnelbkg_booking_activity ORDER BY tablekey"))) {
            rows.emplace_back(std::get<QString>(row.at(QStringLiteral("reference"))),
                std::get<qint64>(row.at(QStringLiteral("cellnumber"))),
                std::get<QString>(row.at(QStringLiteral("eventname"))));
        }
        return rows;
    }

    static ActivityExtras extras_of(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        ActivityExtras extras;
        for (const auto& [field, value] : entries) {
            JsonValue::Object entry;
            entry.insert_or_assign(QStringLiteral("extra_field"), JsonValue(QString::fromUtf8(field)));
            entry.insert_or_assign(QStringLiteral("value"), JsonValue(QString::fromUtf8(value)));
            extras.push_back(JsonValue(std::move(entry)));
        }
        return extras;
    }

    EnvScope env;
    ProgramDirScope program_dir;
    PageRegistry registry;
    std::unique_ptr<PageManager> manager;

private:
    int m_support_codes = 0;
};

} // namespace kelta::test
