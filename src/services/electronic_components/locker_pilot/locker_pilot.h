#pragma once

#include "src/entities/actions.h"
#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot_back_end.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot_errors.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"

#include "src/utils/ordered_map.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace kelta
{

// The answer of the all-states request: the decoded JSON body, as the service sent it (unchecked).
struct GetAllLockerCellsResponse
{
    nlohmann::ordered_json json;

    // The written members. KeyError when missing, TypeError when not of the written kind.
    QString message() const;
    OrderedMap<QString, QString> states() const; // cell key -> "OPENED" or "CLOSED"
};

// Client of the locker-opening service: the only component that opens a cell door. STOVANE_LOCKER_PILOT,
// read at each construction, picks the legacy service ("0", the default) or the REST service ("1").
// Every operation blocks its caller until the service answered, failed or timed out.
class LockerPilot
{
public:
    // open_lockers_url defaults to LOCKERS_URL as read at load. Badge and agent openings use the database
    // unless another back end is given.
    LockerPilot();
    explicit LockerPilot(const QString& open_lockers_url);
    LockerPilot(const QString& open_lockers_url, std::unique_ptr<LockerPilotBackEnd> back_end);
    ~LockerPilot();
    LockerPilot(const LockerPilot&) = delete;
    LockerPilot& operator=(const LockerPilot&) = delete;

    // Returning normally means the cell was opened. A mode other than "0" and "1" throws EnvironmentError. A legacy
    // badge or agent opening whose activity row cannot be written once the door opened throws
    // LockercellOpenedUnrecorded: the door is open all the same.
    void open_lockercell_booking(
        const Lockercell& lockercell, Actions action, const std::optional<Booking>& booking = std::nullopt);
    void open_lockercell_code_admin(const Lockercell& lockercell, const QString& code, Actions action);
    void open_lockercell_as_rfid(
        const Lockercell& lockercell, const QString& type, const QString& rfid, Actions action);
    void open_lockercell_as_personal_code(
        const Lockercell& lockercell, const QString& type, const QString& personal_code, Actions action);

    // Always asks the REST service, whatever the mode.
    GetAllLockerCellsResponse get_all_lockercells_state();

    // The legacy opening request; returns the lockercell it was given.
    Lockercell open_lockercell_old(const Lockercell& lockercell);

    const QString open_locker_url;
    const QString stovane_locker_pilot;

private:
    nlohmann::ordered_json _stovane_open_lockercell_as_booking(
        const Lockercell& lockercell, const Booking& booking, Actions action);
    nlohmann::ordered_json _stovane_open_lockercell_as_booking_qelm(
        const Lockercell& lockercell, const Booking& booking, Actions action);
    nlohmann::ordered_json _stovane_open_lockercell_as_code_admin(
        const Lockercell& lockercell, const QString& code, Actions action);
    nlohmann::ordered_json _stovane_open_lockercell_as_identifier(const Lockercell& lockercell, const QString& type,
        const QString& user, Actions action, std::optional<qint64> object = std::nullopt);

    void open_as_identified(const Lockercell& lockercell, const QString& type, Actions action,
        const std::function<qint64()>& find_user, const std::function<void()>& log_activity);
    nlohmann::ordered_json stovane_post(const QString& path, const QByteArray& body, bool echo_failures) const;

    LockerPilotSettings m_settings;
    std::unique_ptr<LockerPilotBackEnd> m_back_end;
};

} // namespace kelta
