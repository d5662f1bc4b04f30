#pragma once

// The kiosk of the code-processing tests: the test database with the kiosk's row and three cells, the locker
// service on a loopback peer (legacy mode unless a test says otherwise), the program's status texts in English,
// the offline-code tables of the tests, and the log lines read back.

#include "src/repositories/booking_repository.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/opening_codes/zero_default/zero_default_test_support.h"
#include "tests/src/services/opening_responses/response_test_support.h"
#include "tests/support/http_peer.h"

#include <chrono>
#include <string>

namespace kelta::test
{

inline constexpr qint64 KIOSK_KEY = 0x3C0FFEE1234LL;

class ProcessTest : public RepositoryTest
{
public:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        kiosk_state();
        clear_booking_handler_settings(m_env);
        m_env.set("SCREEN_LOCK", "1");
        m_env.unset("STOVANE_LOCKER_PILOT");
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem VALUES (1, 'LS-1', 'Kiosk', 0, '', 0, 0, ?)"),
            { KIOSK_KEY });
        insert_cell({ .tablekey = 21, .cellnumber = 3, .state = QStringLiteral("BOOKED"), .bookingid = qint64(1) });
        insert_cell({ .tablekey = 22, .cellnumber = 5 });
        insert_cell({ .tablekey = 23, .cellnumber = 9 });

        LockerPilotSettings settings;
        settings.lockers_url = QString::fromStdString(peer.base_url() + "/open");
        settings.stovane_lockerpilot_url = QString::fromStdString(peer.base_url());
        settings.timeouts = http::Timeouts { std::chrono::milliseconds(1000), std::chrono::milliseconds(2000) };
        set_locker_pilot_settings(settings);
        open_answers(true);
    }

    // The database for the set-ups of table rows.
    TestDatabase& database() { return db(); }

    // The legacy service opens, or refuses.
    void open_answers(bool opens)
    {
        peer.respond("POST", "/open",
            opens ? ScriptedResponse { 200, R"({"status": "SUCCESS"})" }
                  : ScriptedResponse { 200, R"({"status": "FAILURE"})" });
    }

    // The bodies of the legacy opening requests, in order.
    std::vector<std::string> openings() const
    {
        std::vector<std::string> bodies;
        for (const RecordedRequest& request : peer.requests()) {
            bodies.push_back(request.path + " " + request.body);
        }
        return bodies;
    }

    // Booking 1, code "12ABC3", in cell 3 (key 21), running around the kiosk's present unless moved.
    void insert_running_booking(
        const QString& code = QStringLiteral("12ABC3"), qint64 start_offset = -3600, qint64 end_offset = 3600)
    {
        insert_booking({ .tablekey = 1,
            .lockercell = 21,
            .code = code,
            .startdate = kiosk_now().add_seconds(start_offset),
            .enddate = kiosk_now().add_seconds(end_offset),
            .object = qint64(5) });
    }

    // The code activities: code, status and level, in order.
    std::vector<std::string> code_activities()
    {
        std::vector<std::string> rows;
        for (const Row& row : db().query(QStringLiteral(
                 "SELECT code, status_code, safety_level FROM tarnelbkg_code_activity ORDER BY tablekey"))) {
            rows.push_back(std::get<QString>(row.at(QStringLiteral("code"))).toStdString() + " "
                + std::get<QString>(row.at(QStringLiteral("status_code"))).toStdString() + " "
                + std::to_string(std::get<qint64>(row.at(QStringLiteral("safety_level")))));
        }
        return rows;
    }

    qint64 count(const char* table)
    {
        return std::get<qint64>(db().query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(QLatin1String(table)))
                                    .at(0)
                                    .at(QStringLiteral("n")));
    }

    // Lines of one logger, "LEVEL - message".
    QStringList lines_of(const QString& logger) const { return log.lines_of(logger); }

    // The lines of errors.log that keep an opened door whose record failed, from "The door of cell " on.
    QStringList unrecorded_openings() const
    {
        QStringList lines;
        for (const QString& line : log.file_lines(QStringLiteral("errors.log"))) {
            const qsizetype at = line.indexOf(QStringLiteral("The door of cell "));
            if (at >= 0) {
                lines << line.mid(at);
            }
        }
        return lines;
    }

    // An offline code of version 1 for cell `cell`: hours counted from 1 January of the kiosk's year (2024).
    QString offline_code(quint64 start_hour, quint64 duration_hours, quint64 cell, int salt = 3) const
    {
        return encoder.encode(V1, v1_data(0, start_hour, duration_hours, cell), salt, quint64(KIOSK_KEY));
    }

    // The same booking with its checksum's lowest bit flipped.
    QString offline_code_with_bad_checksum(quint64 start_hour, quint64 duration_hours, quint64 cell) const
    {
        const quint64 word = encoder.signed_word(V1, v1_data(0, start_hour, duration_hours, cell), 3) ^ 1U;
        return encoder.text_of_signed(V1, word, quint64(KIOSK_KEY));
    }

    // 1 March 2024 08:00 is hour 1448 of the year.
    static constexpr quint64 NOW_HOUR = 1448;

    HttpPeer peer;
    LogCapture log;
    const OfflineTables tables = OfflineTables::drawn(99);
    const OfflineConfig config { tables.json() };
    const OfflineEncoder encoder { tables };
};

} // namespace kelta::test
