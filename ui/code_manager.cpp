/*
 * Routes scanned codes and badge reads to the page on show, and submits codes, badges and chosen
 * cells for the pages. A page registers a map of named callbacks; activating it copies that map,
 * connects the readers' signals that the map asks for and starts those readers, and deactivating
 * undoes this. Signals arrive through queued connections and pass through deliver, which compares
 * activation numbers. The submission methods are independent of that path: each builds a
 * ProcessController, calls the page's success or failure callback, and turns exceptions into a
 * failure text. After a failed code, the scanner is restarted if the current page listens to it.
 */
#include "ui/code_manager.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/security_errors.h"
#include "src/services/electronic_components/rfid/rfid_qtservice.h"
#include "src/utils/secret_mask.h"
#include "src/utils/text_form.h"
#include "ui/error_report.h"
#include "ui/shared_components/qr_code_worker.h"

#include <QStringList>

#include <exception>
#include <memory>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("CodeManager"));
}

// A page name as the lines write it: "None" when no page is active.
QString page_text(const QString& page)
{
    return page.isNull() ? QStringLiteral("None") : page;
}

// The key list of a callbacks map: ['a', 'b'].
QString key_list(const PageCallbacks& callbacks)
{
    QStringList keys;
    for (const auto& [key, callback] : callbacks) {
        keys << key;
    }
    return to_text(keys);
}

// Gives nothing both when no page is active and when the page lacks that key. The callback is
// returned as a copy, so a connection that captures it does not depend on the registered map.
std::optional<PageCallback> callback_of(const std::optional<PageCallbacks>& callbacks, const QString& name)
{
    if (!callbacks) {
        return std::nullopt;
    }
    const auto it = callbacks->find(name);
    if (it == callbacks->end()) {
        return std::nullopt;
    }
    return it->second;
}

// A page registered with an empty map counts here like no page at all: there is nothing to connect
// or disconnect for it.
bool has_callbacks(const std::optional<PageCallbacks>& callbacks)
{
    return callbacks && !callbacks->empty();
}

// A disconnection that Qt refuses: the connection was undone elsewhere or its sender is gone.
class DisconnectError : public Error
{
public:
    using Error::Error;
};

void disconnect_or_throw(std::optional<QMetaObject::Connection>& connection)
{
    if (!connection) {
        // Never connected (the input is switched off): nothing to undo.
        return;
    }
    const QMetaObject::Connection made = *connection;
    // The field is emptied before Qt is asked, so even a refused disconnection leaves no stale
    // handle behind, and a second call does nothing.
    connection.reset();
    if (!QObject::disconnect(made)) {
        throw DisconnectError(QStringLiteral("la connexion n'existe plus"));
    }
}

// What a submission line shows of a personal code: masked, like every code.
QString shown_code(const QString& code)
{
    return mask_secret(code);
}

// The text of an entry of a badge answer; an absent entry is an error of the submission.
QString entry_text(const UidDatas& map, const QString& key)
{
    const auto it = map.find(key);
    if (it == map.end()) {
        throw KeyError(QLatin1Char('\'') + key + QLatin1Char('\''));
    }
    if (const auto* text = std::get_if<QString>(&it->second)) {
        return *text;
    }
    // An entry that is present but has no value reads as "None" and is not an error, unlike an
    // absent entry. A list or a translator falls through to the TypeError.
    if (std::holds_alternative<std::monostate>(it->second)) {
        return QStringLiteral("None");
    }
    throw TypeError(QStringLiteral("The entry '%1' of the badge answer is not a text").arg(key));
}

// Owns the single badge service for the whole run. It stays empty until create_rfid_service fills
// it, which happens only with the RFID switch on.
std::unique_ptr<RFIDQtService>& single_rfid_service()
{
    static std::unique_ptr<RFIDQtService> instance;
    return instance;
}

} // namespace

// The two pointers are read once, here. A manager built before load_code_manager would keep a null
// badge service even if one were created later.
CodeManager::CodeManager()
    : CodeManager(qr_code_worker(), rfid_service())
{
}

CodeManager::CodeManager(Worker* qr_worker, RFIDQtService* rfid_service)
    : QObject(nullptr)
    , m_qr_worker(qr_worker)
    , m_rfid_service(rfid_service)
    , m_qrcode_enabled(settings::switch_on("QRCODE"))
    , m_rfid_enabled(settings::switch_on("RFID"))
{
    KLOG_INFO(logger(), "CodeManager initialisé (QR: %s, RFID: %s)", m_qrcode_enabled, m_rfid_enabled);
}

CodeManager::~CodeManager() = default;

void CodeManager::register_page(const QString& page_name, const PageCallbacks& callbacks)
{
    // Registering a name again replaces its map. If that page is on show, the old callbacks stay
    // in use until its next activation, because activate_page works on a copy.
    m_registered_pages.insert_or_assign(page_name, callbacks);
    KLOG_INFO(logger(), "Page '%s' enregistrée avec callbacks: %s", page_name, key_list(callbacks));
}

void CodeManager::register_page(const QString& page_name)
{
    register_page(page_name, PageCallbacks {});
}

void CodeManager::unregister_page(const QString& page_name)
{
    // This removes the registration only: a page on show keeps its copied callbacks and its
    // readers until it is deactivated.
    if (m_registered_pages.erase(page_name)) {
        KLOG_INFO(logger(), "Page '%s' désenregistrée", page_name);
    }
}

// An unregistered name returns before anything is touched, so the previous page's callbacks and
// readers stay as they were.
void CodeManager::activate_page(const QString& page_name)
{
    if (!m_registered_pages.contains(page_name)) {
        KLOG_DEBUG(logger(), "Page '%s' non enregistrée pour le CodeManager", page_name);
        return;
    }
    // This must run before m_current_callbacks is replaced, as the disconnect methods look in that
    // map to learn which connections the old page had.
    if (has_callbacks(m_current_callbacks)) {
        _disconnect_qr_callbacks();
        _disconnect_rfid_callbacks();
    }
    // The new number is taken before connecting, since the QR connection captures it and
    // start_reading receives it below. If page A had 4 and page B gets 5, a code queued under 4 is
    // dropped by deliver.
    ++m_activation;
    m_current_page = page_name;
    m_current_callbacks = m_registered_pages.at(page_name);

    // The scanner needs three things: its switch on, a page that listens for codes, and an
    // existing worker. Failing one, the page is still active, just without the scanner.
    if (m_qrcode_enabled && callback_of(m_current_callbacks, QStringLiteral("on_code_read")) && m_qr_worker) {
        _connect_qr_callbacks();
        // Read before start_worker, as the worker's state afterwards no longer tells who started
        // it. It only selects the log line; the start is requested either way.
        const bool was_running = m_qr_worker->isRunning();
        m_qr_worker->start_worker();
        if (!was_running) {
            KLOG_INFO(logger(), "QR code worker démarré pour la page '%s'", page_name);
        } else {
            KLOG_DEBUG(logger(), "QR code worker déjà en cours d'exécution pour la page '%s'", page_name);
        }
    }
    // on_uid_read decides whether badges are read at all: a page that registers just on_rfid_error
    // gets neither connection nor reading.
    if (m_rfid_enabled && callback_of(m_current_callbacks, QStringLiteral("on_uid_read")) && m_rfid_service) {
        // Connecting comes before the start, since a report emitted with no connection in place
        // would be lost.
        _connect_rfid_callbacks();
        m_rfid_service->start_reading(m_activation);
        KLOG_INFO(logger(), "RFID démarré pour la page '%s'", page_name);
    }
}

void CodeManager::deactivate_current_page()
{
    // Runs while the page's map is still set; after the reset at the end, the disconnect methods
    // would find no callbacks and leave the connections standing.
    if (has_callbacks(m_current_callbacks)) {
        _disconnect_qr_callbacks();
        _disconnect_rfid_callbacks();
    }
    // Whatever the page's activation queued from now on is dropped.
    ++m_activation;
    // The worker is stopped whenever it runs, whether or not this page listened for codes.
    if (m_qrcode_enabled && m_qr_worker && m_qr_worker->isRunning()) {
        m_qr_worker->stop();
        KLOG_INFO(logger(), "QR code worker arrêté pour la page '%s'", page_text(m_current_page));
    }
    // The flag says that this manager connected to the badge service for a page. Where it is
    // false, for instance on a page without badge callbacks, the service is not told to stop.
    if (m_rfid_connected) {
        if (m_rfid_service) {
            m_rfid_service->stop_reading();
        }
        m_rfid_connected = false;
        KLOG_INFO(logger(), "RFID arrêté pour la page '%s'", page_text(m_current_page));
    }
    // A null name, not merely an empty one: page_text tests isNull to write "None".
    m_current_page = QString();
    m_current_callbacks.reset();
}

// Restarts the scanner without touching the connection or the activation number, so codes read
// afterwards still reach the same page. The QRCODE switch is not checked here;
// rearm_scanner_after_failure does that for its own calls.
void CodeManager::reload_worker_on_code_error()
{
    if (!m_qr_worker) {
        return;
    }
    m_qr_worker->stop();
    m_qr_worker->start_worker();
}

void CodeManager::deliver(quint64 activation, const PageCallback& callback, const QVariant& value)
{
    // The one guard the pages need. Every activation and deactivation takes a new number, and each delivery
    // carries the number it belongs to: a code, the activation whose connection it came through; a badge report,
    // the activation whose start_reading it answers (the service sends it back). A result queued before the page
    // was left, or the end of a badge reading that an earlier page started and stopped, however late it comes,
    // carries an older number. So the readers need not hold their reports back: a scanned code that arrives
    // after the switch goes to the page shown, as intended, and nothing of a page left reaches another.
    if (activation != m_activation) {
        return;
    }
    // Nothing may leave a slot.
    try {
        // The callback runs on the thread this object lives in, because the connections to deliver
        // are queued.
        callback(value);
    } catch (...) {
        handle_current_exception([this](const std::exception& e) {
            KLOG_ERROR(
                logger(), "Erreur dans un callback de la page '%s': %s", page_text(m_current_page), error_text(e));
        });
    }
}

void CodeManager::_connect_qr_callbacks()
{
    const std::optional<PageCallback> on_code_read = callback_of(m_current_callbacks, QStringLiteral("on_code_read"));
    if (!has_callbacks(m_current_callbacks) || !on_code_read || !m_qr_worker) {
        return;
    }
    // The number and the callback are captured by value, so this connection keeps speaking for the
    // activation that made it even after m_activation moves on. Passing this object as context
    // also makes Qt drop the connection when the manager is destroyed.
    m_code_connection = connect(
        m_qr_worker, &Worker::qr_code_signal, this,
        [this, activation = m_activation, callback = *on_code_read](
            const QString& code) { deliver(activation, callback, QVariant(code)); },
        Qt::QueuedConnection);
    KLOG_DEBUG(logger(), "Callback 'on_code_read' connecté pour '%s'", page_text(m_current_page));
}

void CodeManager::_disconnect_qr_callbacks()
{
    if (!has_callbacks(m_current_callbacks) || !callback_of(m_current_callbacks, QStringLiteral("on_code_read"))) {
        return;
    }
    try {
        disconnect_or_throw(m_code_connection);
        KLOG_DEBUG(logger(), "Callback 'on_code_read' déconnecté pour '%s'", page_text(m_current_page));
    } catch (const std::exception& e) {
        // A refused disconnection is logged and no more, so that leaving a page still goes on to
        // its next steps.
        KLOG_WARNING(logger(), "Erreur lors de la déconnexion des callbacks QR: %s", error_text(e));
    }
}

void CodeManager::_connect_rfid_callbacks()
{
    // m_rfid_connected stops a second call from connecting again, which would deliver each badge
    // report twice.
    if (!has_callbacks(m_current_callbacks) || m_rfid_connected || !m_rfid_service) {
        return;
    }
    if (const auto on_uid_read = callback_of(m_current_callbacks, QStringLiteral("on_uid_read"))) {
        // Unlike the QR connection, nothing is captured for the activation: the signal itself
        // brings the number that was given to start_reading.
        m_uid_connection = connect(
            m_rfid_service, &RFIDQtService::rfid_signal, this,
            [this, callback = *on_uid_read](
                const QVariantMap& data, quint64 activation) { deliver(activation, callback, QVariant(data)); },
            Qt::QueuedConnection);
        KLOG_DEBUG(logger(), "Callback 'on_uid_read' connecté pour '%s'", page_text(m_current_page));
    }
    // Optional: without this callback, the service's error messages do not reach the page.
    if (const auto on_rfid_error = callback_of(m_current_callbacks, QStringLiteral("on_rfid_error"))) {
        m_rfid_error_connection = connect(
            m_rfid_service, &RFIDQtService::error_signal, this,
            [this, callback = *on_rfid_error](
                const QString& message, quint64 activation) { deliver(activation, callback, QVariant(message)); },
            Qt::QueuedConnection);
        KLOG_DEBUG(logger(), "Callback 'on_rfid_error' connecté pour '%s'", page_text(m_current_page));
    }
    m_rfid_connected = true;
}

void CodeManager::_disconnect_rfid_callbacks()
{
    // The flag is still set when this method returns. deactivate_current_page reads it afterwards
    // to know that the service must be stopped, and clears it then.
    if (!has_callbacks(m_current_callbacks) || !m_rfid_connected) {
        return;
    }
    try {
        if (callback_of(m_current_callbacks, QStringLiteral("on_uid_read"))) {
            disconnect_or_throw(m_uid_connection);
            KLOG_DEBUG(logger(), "Callback 'on_uid_read' déconnecté pour '%s'", page_text(m_current_page));
        }
        if (callback_of(m_current_callbacks, QStringLiteral("on_rfid_error"))) {
            disconnect_or_throw(m_rfid_error_connection);
            KLOG_DEBUG(logger(), "Callback 'on_rfid_error' déconnecté pour '%s'", page_text(m_current_page));
        }
    } catch (const std::exception& e) {
        KLOG_WARNING(logger(), "Erreur lors de la déconnexion des callbacks RFID: %s", error_text(e));
    }
}

void CodeManager::rearm_scanner_after_failure()
{
    // The callers run this after the page's failure callback, so it judges the page current at
    // that moment. If the callback deactivated the page, the map is gone and the scanner is not
    // started again behind a page that does not want it.
    if (m_qrcode_enabled && callback_of(m_current_callbacks, QStringLiteral("on_code_read"))) {
        reload_worker_on_code_error();
    }
}

void CodeManager::report_failure(const FailureCallback& on_failure, const QString& text)
{
    // Called from a submission's catch block: whatever the page's callback throws ends here.
    try {
        // Catching everything matters because this runs while another exception is being handled:
        // one thrown from here would leave the submission and reach its caller.
        on_failure(text);
    } catch (...) {
        handle_current_exception([this](const std::exception& e) {
            KLOG_ERROR(logger(), "Erreur dans le callback d'échec de la page '%s': %s", page_text(m_current_page),
                error_text(e));
        });
    }
}

// Returns true once it has dealt with the error, and the caller must then stop: the page has
// already received "BLOCKED" and must not get a second failure text. The pointer form of
// dynamic_cast gives null for other errors instead of throwing.
bool CodeManager::reported_blocked(const std::exception& e, const FailureCallback& on_failure)
{
    if (!dynamic_cast<const BlockedError*>(&e)) {
        return false;
    }
    // A blocked kiosk goes to the lock page: the scanner is left alone.
    KLOG_ERROR(logger(), "Utilisateur bloqué");
    report_failure(on_failure, QStringLiteral("BLOCKED"));
    return true;
}

// The failure path shared by the typed and scanned codes. The page's text is chosen in order:
// "A601" for the exact text "Expired.", else other_text, else the error's own text. For an error
// "timeout", process_code passes "ERROR" and the page gets "ERROR", while process_personal_code
// passes nothing and the page gets "timeout". The log keeps the real text in both cases.
void CodeManager::code_submission_failed(const std::exception& e, const QString& error_line, const QString& where,
    const std::optional<QString>& other_text, const FailureCallback& on_failure)
{
    if (reported_blocked(e, on_failure)) {
        return;
    }
    const QString text = error_text(e);
    KLOG_ERROR(logger(), error_line, text);
    KLOG_ERROR(logger(), "Traceback complet:\n%s", error_trace(e, where));
    // The exact text "Expired." is compared on purpose (no component throws it today): the code pages show
    // "A601" for an error of that text, as the kiosk always has.
    report_failure(on_failure, text == QStringLiteral("Expired.") ? QStringLiteral("A601") : other_text.value_or(text));
    rearm_scanner_after_failure();
}

void CodeManager::process_code(const QString& code, const std::optional<QString>& action, AppState* app_state,
    const std::function<void(const OpeningResponse&)>& on_success, const FailureCallback& on_failure,
    const std::optional<QString>& server_hash, const std::optional<ActivityExtras>& extra)
{
    Q_UNUSED(app_state);
    try {
        KLOG_INFO(logger(), "Traitement du code: %s... avec action: %s et extra: %s", mask_secret(code), action,
            extra ? to_text(JsonValue(*extra)) : QStringLiteral("None"));
        // Built for this submission and inside the try, so that a failure to construct it is
        // reported to the page like a failed submission.
        ProcessController controller;
        const OpeningResponse response = controller.submit_code(code, action, extra, server_hash);
        // Only the exact status "failure" is a refusal; other statuses count as success.
        if (response.status == QStringLiteral("failure")) {
            // Code and message are upper-cased as a pair: "a12" and "refused" give "A12: REFUSED".
            const QString text = response.code.toUpper() + QStringLiteral(": ") + response.message.toUpper();
            KLOG_WARNING(logger(), "Échec du traitement du code: %s", text);
            // The page is told first and the scanner restarted second, so that the restart takes
            // account of a page change made by the callback.
            on_failure(text);
            rearm_scanner_after_failure();
        } else {
            KLOG_INFO(logger(), "Code traité avec succès");
            // Still inside the try: an exception thrown by the page's success callback is handled
            // as a failed submission, and on_failure is then called although the code was
            // accepted.
            on_success(response);
        }
    } catch (...) {
        handle_current_exception([&](const std::exception& e) {
            code_submission_failed(e, QStringLiteral("Erreur lors du traitement du code: %s"),
                QStringLiteral("CodeManager.process_code"), QStringLiteral("ERROR"), on_failure);
        });
    }
}

void CodeManager::process_personal_code(const QString& code, AppState* app_state,
    const std::function<void(const SubmitPersonalCodeResponse&)>& on_success, const FailureCallback& on_failure)
{
    Q_UNUSED(app_state);
    try {
        KLOG_INFO(logger(), "Traitement du code personnel: %s...", shown_code(code));
        ProcessController controller;
        const SubmitPersonalCodeResponse response = controller.submit_personal_code(code);
        // At error level on purpose, success included: errors.log keeps every personal-code answer, as it always
        // has.
        KLOG_ERROR(logger(), "Response: %s", to_text(response));
        if (response.status == QStringLiteral("failure")) {
            KLOG_WARNING(logger(), "Échec du traitement du code personnel: %s", response.message);
            // The page gets the message alone, in its original case, without the code prefix that
            // process_code adds.
            on_failure(response.message);
            rearm_scanner_after_failure();
        } else {
            KLOG_INFO(logger(), "Code personnel traité avec succès");
            on_success(response);
        }
    } catch (...) {
        handle_current_exception([&](const std::exception& e) {
            // With no fixed text passed, the page receives the error's own text, unless it is the
            // "Expired." case.
            code_submission_failed(e, QStringLiteral("Erreur lors du traitement du code personnel: %s"),
                QStringLiteral("CodeManager.process_personal_code"), std::nullopt, on_failure);
        });
    }
}

// Works like the code submissions, but no path here restarts the scanner, since a badge does not
// come from it. The answer is a map of entries instead of a response structure, so the status has
// to be looked up and its type checked.
void CodeManager::process_uid(
    const QString& uid, const std::function<void(const UidDatas&)>& on_success, const FailureCallback& on_failure)
{
    try {
        KLOG_INFO(logger(), "Traitement de l'UID RFID: %s...", mask_secret(uid));
        ProcessController controller;
        const UidDatas result = controller.submit_uid(uid);
        // An empty map means that the look-up gave no data. It is handled before the status test,
        // which would otherwise take the absent status for a success.
        if (result.empty()) {
            KLOG_ERROR(logger(), "submit_uid a retourné None");
            on_failure(QStringLiteral("ERROR: Aucune donnée retournée"));
            return;
        }
        const auto status = result.find(QStringLiteral("status"));
        // An answer without a status is a success. A status that is present but not a text makes
        // entry_text throw, which ends in the catch below as a failure.
        if (status != result.end() && entry_text(result, QStringLiteral("status")) == QStringLiteral("failure")) {
            // Both entries are required in a refusal: if one is absent, entry_text throws a
            // KeyError and the page gets that error's text instead of the refusal.
            const QString text = entry_text(result, QStringLiteral("status_code")) + QStringLiteral(": ")
                + entry_text(result, QStringLiteral("message"));
            KLOG_WARNING(logger(), "Échec du traitement de l'UID: %s", text);
            on_failure(text);
        } else {
            KLOG_INFO(logger(), "UID traité avec succès");
            on_success(result);
        }
    } catch (...) {
        handle_current_exception([&](const std::exception& e) {
            // Handled here and not through code_submission_failed, which would also map "Expired."
            // to "A601" and restart the scanner.
            if (reported_blocked(e, on_failure)) {
                return;
            }
            const QString text = error_text(e);
            KLOG_ERROR(logger(), "Erreur lors du traitement de l'UID: %s", text);
            KLOG_ERROR(logger(), "Traceback complet:\n%s", error_trace(e, QStringLiteral("CodeManager.process_uid")));
            report_failure(on_failure, text);
        });
    }
}

// Common frame for the ways of opening a cell picked by the customer: submit makes the actual
// request with the controller it is given, and the rest is the same for them. first_line is a log
// format that receives the masked identifier, then the cell number, so it needs places for both in
// that order.
void CodeManager::open_chosen_cell(const QString& first_line, const QString& identifier, qint64 cellnumber,
    const std::function<ChosenCellAnswer(ProcessController&)>& submit, const QString& error_line,
    const std::function<void(bool)>& on_success, const FailureCallback& on_failure)
{
    try {
        KLOG_INFO(logger(), first_line, mask_secret(identifier), cellnumber);
        ProcessController controller;
        const ChosenCellAnswer answer = submit(controller);
        // Success is the value true and nothing else. The condition first checks that the answer
        // holds a bool, then its value, so false goes on to the tests below.
        if (const bool* opened = std::get_if<bool>(&answer); opened && *opened) {
            KLOG_INFO(logger(), "Lockercell traité avec succès");
            on_success(true);
            return;
        }
        // A response is treated as a refusal whatever its status says. The answer false holds no
        // response, so it ends in the TypeError and the page receives that text.
        const auto* response = std::get_if<OpeningResponse>(&answer);
        if (!response) {
            throw TypeError(QStringLiteral("The chosen-cell opening answered neither true nor a response"));
        }
        const QString text = response->code + QStringLiteral(": ") + response->message;
        KLOG_WARNING(logger(), "Échec du traitement du lockercell: %s", text);
        on_failure(text);
    } catch (...) {
        handle_current_exception([&](const std::exception& e) {
            if (reported_blocked(e, on_failure)) {
                return;
            }
            const QString text = error_text(e);
            KLOG_ERROR(logger(), error_line, text);
            KLOG_ERROR(
                logger(), "Traceback complet:\n%s", error_trace(e, QStringLiteral("CodeManager.open_chosen_cell")));
            report_failure(on_failure, text);
        });
    }
}

void create_rfid_service()
{
    // A second call keeps the existing service, so pointers already handed out stay valid. With
    // the switch off nothing is created, and rfid_service() returns null.
    if (!single_rfid_service() && settings::switch_on("RFID")) {
        single_rfid_service() = std::make_unique<RFIDQtService>();
    }
}

RFIDQtService* rfid_service()
{
    // A borrowed pointer: the static owner keeps the service, so callers must not delete it, and
    // must expect null.
    return single_rfid_service().get();
}

// Creates the readers that the default CodeManager constructor picks up, so it has to run before
// that constructor.
void load_code_manager()
{
    create_qr_code_worker();
    create_rfid_service();
}

} // namespace kelta
