#pragma once

#include "src/process/process_controller.h"
#include "src/utils/ordered_map.h"
#include "ui/app_state.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kelta
{

class RFIDQtService;
class Worker;

// A page's reader callback. "on_code_read" gets the code text, "on_uid_read" a map whose "uid" holds the badge
// UID, "on_rfid_error" the reader's error text.
using PageCallback = std::function<void(const QVariant&)>;
// The callbacks a page registers, by name; other keys are kept and ignored.
using PageCallbacks = OrderedMap<QString, PageCallback>;

// The one holder of the scanner and the badge reader, lent to the page shown: pages register their callbacks
// when they are built, the page manager deactivates the page it leaves and activates the page it shows, and only
// the active page receives reader input, on the GUI thread. It also submits what pages hand it to code
// processing, one new controller per submission, and answers through the page's two callbacks.
class CodeManager : public QObject
{
    Q_OBJECT

public:
    // The program's scanner worker and badge reading service (each may be absent).
    CodeManager();
    // Reads QRCODE and RFID ("1": that input is routed to pages).
    CodeManager(Worker* qr_worker, RFIDQtService* rfid_service);
    ~CodeManager() override;

    // Records (or replaces) the page's callbacks.
    void register_page(const QString& page_name, const PageCallbacks& callbacks);
    // A page that signs up without callbacks.
    void register_page(const QString& page_name);
    void unregister_page(const QString& page_name);

    // Serves the named page when it signed up: connects its callbacks and starts the readers it uses. An unknown
    // page gets a debug line and changes nothing.
    void activate_page(const QString& page_name);
    // Disconnects the page served now and stops the readers; no page is served afterwards.
    void deactivate_current_page();
    // Makes the scanner worker read again after a failed code.
    void reload_worker_on_code_error();

    // The page served now; a null text when none.
    const QString& current_page() const { return m_current_page; }
    bool qrcode_enabled() const { return m_qrcode_enabled; }
    bool rfid_enabled() const { return m_rfid_enabled; }
    bool rfid_connected() const { return m_rfid_connected; }

    // Submissions. Every outcome reaches exactly one of the two callbacks, before the call returns; a callback
    // that throws is followed by on_failure with the text of that error. While the kiosk is locked each of them
    // processes nothing and answers "BLOCKED".
    using FailureCallback = std::function<void(const QString&)>;

    void process_code(const QString& code, const std::optional<QString>& action, AppState* app_state,
        const std::function<void(const OpeningResponse&)>& on_success, const FailureCallback& on_failure,
        const std::optional<QString>& server_hash = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt);
    void process_personal_code(const QString& code, AppState* app_state,
        const std::function<void(const SubmitPersonalCodeResponse&)>& on_success, const FailureCallback& on_failure);
    void process_uid(
        const QString& uid, const std::function<void(const UidDatas&)>& on_success, const FailureCallback& on_failure);

    // `lockercell` is a cell record (Lockercell or LockercellExtra).
    template <typename Cell>
    void process_rfid_lockercell(const QString& rfid, const Cell& lockercell, const std::optional<QString>& action,
        const std::function<void(bool)>& on_success, const FailureCallback& on_failure,
        const std::optional<ActivityExtras>& extra = std::nullopt)
    {
        open_chosen_cell(
            QStringLiteral("Traitement RFID lockercell: RFID=%s, Lockercell=%s"), rfid, lockercell.cellnumber,
            [&](ProcessController& controller) {
                return controller.submit_rfid_lockercell(rfid, lockercell, action, extra);
            },
            QStringLiteral("Erreur lors du traitement du lockercell RFID: %s"), on_success, on_failure);
    }
    template <typename Cell>
    void process_personal_code_lockercell(const QString& code, const Cell& lockercell,
        const std::optional<QString>& action, const std::function<void(bool)>& on_success,
        const FailureCallback& on_failure, const std::optional<ActivityExtras>& extra = std::nullopt)
    {
        open_chosen_cell(
            QStringLiteral("Traitement code personnel lockercell: Code=%s..., Lockercell=%s"), code,
            lockercell.cellnumber,
            [&](ProcessController& controller) {
                return controller.submit_personal_code_lockercell(code, lockercell, action, extra);
            },
            QStringLiteral("Erreur lors du traitement du lockercell: %s"), on_success, on_failure);
    }

private:
    void _connect_qr_callbacks();
    void _disconnect_qr_callbacks();
    void _connect_rfid_callbacks();
    void _disconnect_rfid_callbacks();

    // Calls the active page's callback on the GUI thread, unless `activation`, the one the delivery belongs to,
    // has ended meanwhile.
    void deliver(quint64 activation, const PageCallback& callback, const QVariant& value);
    void rearm_scanner_after_failure();
    // Hands `text` to the page's failure callback; what the callback throws is logged and goes no further.
    void report_failure(const FailureCallback& on_failure, const QString& text);
    // A BlockedError (the kiosk is locked) is logged and reported as "BLOCKED", which sends the page to the lock
    // page; says whether it was one.
    bool reported_blocked(const std::exception& e, const FailureCallback& on_failure);
    // The error steps of a code or personal-code submission: "BLOCKED", "A601", or `other_text` (the error's
    // own text when none), then the scanner re-armed unless blocked.
    void code_submission_failed(const std::exception& e, const QString& error_line, const QString& where,
        const std::optional<QString>& other_text, const FailureCallback& on_failure);
    void open_chosen_cell(const QString& first_line, const QString& identifier, qint64 cellnumber,
        const std::function<ChosenCellAnswer(ProcessController&)>& submit, const QString& error_line,
        const std::function<void(bool)>& on_success, const FailureCallback& on_failure);

    // Null once the reader is gone.
    QPointer<Worker> m_qr_worker;
    QPointer<RFIDQtService> m_rfid_service;
    bool m_qrcode_enabled = false;
    bool m_rfid_enabled = false;
    OrderedMap<QString, PageCallbacks> m_registered_pages;
    QString m_current_page;
    std::optional<PageCallbacks> m_current_callbacks;
    bool m_rfid_connected = false;

    // Counts activations and deactivations: each delivery carries the count it belongs to.
    quint64 m_activation = 0;
    // None while not connected.
    std::optional<QMetaObject::Connection> m_code_connection;
    std::optional<QMetaObject::Connection> m_uid_connection;
    std::optional<QMetaObject::Connection> m_rfid_error_connection;
};

// The badge reading service of the program: created by create_rfid_service() at start-up when RFID is "1".
void create_rfid_service();
// Null when there is none.
RFIDQtService* rfid_service();
// Start-up of the code manager's unit: the scanner worker, then the badge reading service.
void load_code_manager();

} // namespace kelta
