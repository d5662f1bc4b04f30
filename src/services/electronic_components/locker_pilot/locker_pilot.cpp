/*
 * Opens locker cells over HTTP through one of two services, and reads the state of the cells. An
 * opening first turns the mode text taken at construction into legacy or REST. Legacy openings
 * share one request that succeeds or throws; REST openings each build a JSON body and share one
 * POST, which turns failed answers into exceptions. Badge and agent openings also use the back
 * end: for look-ups before a REST request, and for the activity record after a legacy opening. The
 * settings are copied at construction, so replacing the kept ones does not change an existing
 * object.
 */
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/lockercell_errors.h"
#include "src/services/opening_codes/caught_error_text.h"
#include "src/utils/json_value.h"
#include "src/utils/text_form.h"

#include <QtGlobal>

#include <cstdio>
#include <utility>
#include <vector>

namespace kelta
{

namespace
{

// Compared exactly with open_locker_url: "LOCALHOST" or a full URL naming localhost still leads to
// a request.
const QString kLegacyShortcut = QStringLiteral("localhost");
const QString kUnavailablePrefix = QStringLiteral("Locker service unavailable: ");
const QString kNotFoundPrefix = QStringLiteral("Locker not found: ");
// Also precedes the text of an answer that could not be parsed as JSON, not just that of a failed
// connection.
const QString kNetworkPrefix = QStringLiteral("Network error while contacting Stovane Locker Pilot service: ");
// The throw sites append one space after the text, so the finished message ends with a blank.
const QString kHttpErrorPrefix = QStringLiteral("LockerPilotError HTTPError : ");
const QString kRequestErrorPrefix = QStringLiteral("LockerPilotError RequestError : ");

const log::Logger& pilot_logger()
{
    // The look-up runs at the first call, not at program start, and its result serves later calls.
    static const log::Logger& logger = log::get_logger(QStringLiteral("LockerPilot"));
    return logger;
}

// A record field as a body member; a field that holds no value is written as null.
template <typename T> JsonValue json_member(const T& v)
{
    return JsonValue(v);
}
// Overload resolution prefers this more specialised template for an optional, so body builders can
// pass plain and optional fields alike.
template <typename T> JsonValue json_member(const std::optional<T>& v)
{
    return v ? JsonValue(*v) : JsonValue(nullptr);
}

// A request body as the services have always received it: members in the written order, ", " and
// ": " between them, every character outside printable ASCII escaped.
QByteArray json_body(JsonValue::Object members)
{
    return json_dumps(JsonValue(std::move(members))).toUtf8();
}

using Json = nlohmann::ordered_json;

// "detail"."message" of an error answer of an opening request. A body or a "detail" that is not an
// object holds no message, like a missing member, and so does a message that is no text (written out, a
// value nested deep enough would exhaust the stack): the written default stands in for it.
QString detail_message(const Json& body, const QString& fallback)
{
    // The order of the tests matters: operator[] on a const object requires the key to exist, so
    // contains() comes first at each level. {"detail": {"message": "Cell 7"}} gives "Cell 7",
    // while {"detail": "Cell 7"} gives the fallback.
    if (!body.is_object() || !body.contains("detail") || !body["detail"].is_object()
        || !body["detail"].contains("message") || !body["detail"]["message"].is_string()) {
        return fallback;
    }
    return QString::fromStdString(body["detail"]["message"].get<std::string>());
}

// "detail"."message" of a 503 answer of the all-states request, which has no default.
QString strict_detail_message(const Json& body)
{
    // The KeyError and TypeError thrown here match neither handler in get_all_lockercells_state,
    // so they reach its caller unchanged.
    if (!body.is_object()) {
        throw TypeError(QStringLiteral("The 503 answer of the all-states request is not a JSON object"));
    }
    if (!body.contains("detail")) {
        throw KeyError(repr(QStringLiteral("detail")));
    }
    // Taken only after contains(), because operator[] on a const object does not handle a missing
    // key. The reference points into body and copies nothing.
    const Json& detail = body["detail"];
    if (!detail.is_object()) {
        throw TypeError(QStringLiteral("The member 'detail' of the 503 answer is not a JSON object"));
    }
    if (!detail.contains("message")) {
        throw KeyError(repr(QStringLiteral("message")));
    }
    if (!detail["message"].is_string()) {
        throw TypeError(QStringLiteral("The member 'message' of the 503 answer is not a text"));
    }
    return QString::fromStdString(detail["message"].get<std::string>());
}

void print_line(const QString& text)
{
    // Text and newline go out in one write, and the flush makes the line appear at once even when
    // stdout is a buffered pipe or file.
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

// Only an absent key leaves the header out; a key that is present but empty is still sent, with an
// empty value.
std::vector<http::Header> api_key_headers(const LockerPilotSettings& settings)
{
    if (!settings.stovane_lockerpilot_apiKey) {
        return {};
    }
    return { http::Header { QByteArrayLiteral("X-API-KEY"), settings.stovane_lockerpilot_apiKey->toUtf8() } };
}

// The paths passed in start with a slash, so a base that ends in one yields a double slash.
QString stovane_url(const LockerPilotSettings& settings, const QString& path)
{
    // Plain concatenation; an unset base leaves a URL without scheme, which the HTTP client refuses.
    return settings.stovane_lockerpilot_url.value_or(QString()) + path;
}

// Asks the settings module directly instead of the kept LockerPilotSettings, so the mode is not
// part of what set_locker_pilot_settings replaces.
QString read_mode()
{
    return settings::required("STOVANE_LOCKER_PILOT");
}

// The object stores the mode as text and converts it at each opening, so an invalid value is
// refused when a cell is to be opened, not at construction.
enum class Mode
{
    Legacy,
    Rest,
};

// Any other mode would open nothing and still look like a success to the caller: refuse it.
Mode checked_mode(const QString& mode)
{
    // The match is exact: "01", " 1" and an empty text all end in the EnvironmentError below.
    if (mode == QLatin1String("0")) {
        return Mode::Legacy;
    }
    if (mode == QLatin1String("1")) {
        return Mode::Rest;
    }
    throw EnvironmentError(mode + QStringLiteral(" is not a valid setting for STOVANE_LOCKER_PILOT"));
}

// Both booking endpoints receive this same body. The cell number comes from the lockercell, not
// from the booking, and a booking field without a value stays in the body as null.
QByteArray booking_body(const Lockercell& lockercell, const Booking& booking, Actions action)
{
    return json_body({
        { QStringLiteral("booking"), json_member(booking.tablekey) },
        { QStringLiteral("object"), json_member(booking.object) },
        { QStringLiteral("user"), json_member(booking.user) },
        { QStringLiteral("code"), json_member(booking.code) },
        { QStringLiteral("cellnumber"), json_member(lockercell.cellnumber) },
        { QStringLiteral("action"), JsonValue(action.value()) },
    });
}

} // namespace

// The body was stored unchecked, so its shape is tested at access. A body that is no object counts
// as a missing member and gives KeyError; TypeError is kept for a member of the wrong kind.
QString GetAllLockerCellsResponse::message() const
{
    if (!json.is_object() || !json.contains("message")) {
        throw KeyError(repr(QStringLiteral("message")));
    }
    if (!json["message"].is_string()) {
        throw TypeError(QStringLiteral("The member 'message' is not a text"));
    }
    return QString::fromStdString(json["message"].get<std::string>());
}

// {"states": {"12": "OPENED"}} gives the single pair "12" and "OPENED". One value that is no text
// fails the whole call, so a partial map is not returned; the text itself is not compared with the
// expected state names.
OrderedMap<QString, QString> GetAllLockerCellsResponse::states() const
{
    if (!json.is_object() || !json.contains("states")) {
        throw KeyError(repr(QStringLiteral("states")));
    }
    if (!json["states"].is_object()) {
        throw TypeError(QStringLiteral("The member 'states' is not a JSON object"));
    }
    OrderedMap<QString, QString> states;
    for (const auto& [key, value] : json["states"].items()) {
        if (!value.is_string()) {
            throw TypeError(QStringLiteral("The state of cell %1 is not a text").arg(QString::fromStdString(key)));
        }
        states.insert_or_assign(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return states;
}

LockerPilot::LockerPilot()
    : LockerPilot(locker_pilot_settings().lockers_url)
{
}

LockerPilot::LockerPilot(const QString& open_lockers_url)
    : LockerPilot(open_lockers_url, make_database_back_end())
{
}

// open_lockers_url affects legacy openings only; the REST base address, API key and time-outs come
// from the copied settings. A null back_end is replaced by the database one, so m_back_end can be
// used without a check.
LockerPilot::LockerPilot(const QString& open_lockers_url, std::unique_ptr<LockerPilotBackEnd> back_end)
    : open_locker_url(open_lockers_url)
    , stovane_locker_pilot(read_mode())
    , m_settings(locker_pilot_settings())
    , m_back_end(back_end ? std::move(back_end) : make_database_back_end())
{
}

LockerPilot::~LockerPilot() = default;

void LockerPilot::open_lockercell_booking(
    const Lockercell& lockercell, Actions action, const std::optional<Booking>& booking)
{
    // Checked before anything else, so an invalid mode throws before a request is sent. The legacy
    // service is told only the cell number; booking and action are not used on this branch.
    if (checked_mode(stovane_locker_pilot) == Mode::Legacy) {
        open_lockercell_old(lockercell);
        return;
    }
    // Tested after the legacy branch, because a legacy opening works without a booking.
    if (!booking) {
        // The REST service needs the booking's key, object, user and code.
        throw ValueError(QStringLiteral("A booking opening through the REST service needs a booking"));
    }
    // Only the exact text "1" selects the qelm endpoint; any other value takes the plain one. The
    // decoded answer is dropped in both cases, as returning without an exception is the success
    // signal.
    if (m_settings.injection_lock == QLatin1String("1")) {
        _stovane_open_lockercell_as_booking_qelm(lockercell, *booking, action);
    } else {
        _stovane_open_lockercell_as_booking(lockercell, *booking, action);
    }
}

void LockerPilot::open_lockercell_code_admin(const Lockercell& lockercell, const QString& code, Actions action)
{
    // In legacy mode code and action are not sent; the request carries the cell number alone.
    if (checked_mode(stovane_locker_pilot) == Mode::Legacy) {
        open_lockercell_old(lockercell);
        return;
    }
    _stovane_open_lockercell_as_code_admin(lockercell, code, action);
}

void LockerPilot::open_lockercell_as_rfid(
    const Lockercell& lockercell, const QString& type, const QString& rfid, Actions action)
{
    // The lambdas capture by reference, which holds because open_as_identified calls them before
    // it returns and does not store them. type is used only in the REST request, and "RFID_ADMIN"
    // only in the legacy activity record.
    open_as_identified(
        lockercell, type, action, [&] { return m_back_end->find_badge_user(rfid); },
        [&] { m_back_end->log_booking_activity_rfid(QStringLiteral("RFID_ADMIN"), action, rfid, lockercell); });
}

void LockerPilot::open_lockercell_as_personal_code(
    const Lockercell& lockercell, const QString& type, const QString& personal_code, Actions action)
{
    open_as_identified(
        lockercell, type, action, [&] { return m_back_end->find_personal_code_user(personal_code); },
        [&] {
            m_back_end->log_booking_activity_personal_code(QStringLiteral("AGENT"), action, personal_code, lockercell);
        });
}

// Badge and agent openings: legacy opens, then records the activity; REST sends the holder and the object.
void LockerPilot::open_as_identified(const Lockercell& lockercell, const QString& type, Actions action,
    const std::function<qint64()>& find_user, const std::function<void()>& log_activity)
{
    // Of the two callbacks, this branch runs only log_activity and the REST branch only find_user.
    // The opening comes first: if it throws, no activity is recorded.
    if (checked_mode(stovane_locker_pilot) == Mode::Legacy) {
        open_lockercell_old(lockercell);
        // Nothing can close the door again: a failed write must not read as a refused opening.
        try {
            log_activity();
        } catch (const std::exception& e) {
            throw LockercellOpenedUnrecorded(caught_error_text(e));
        }
        return;
    }
    // Both look-ups come before the request, so an unknown badge, code or cell ends the call with
    // nothing sent.
    const qint64 user = find_user();
    const std::optional<qint64> object = m_back_end->get_lockercell_object(lockercell.cellnumber);
    // The user goes out as text and the object as it is: user 42 becomes "42", and an empty object
    // becomes null.
    _stovane_open_lockercell_as_identifier(lockercell, type, QString::number(user), action, object);
}

// Sends {"locker-number": 12} for cell 12 and counts the cell as opened only on status 200 with a
// JSON object whose "status" is "SUCCESS".
Lockercell LockerPilot::open_lockercell_old(const Lockercell& lockercell)
{
    // Returns as if opened, with no request sent.
    if (open_locker_url == kLegacyShortcut) {
        return lockercell;
    }
    // Starts as false and is set only by a confirmed answer. The empty handlers below therefore
    // fall through to the one throw, and a refusal, a failed connection and an unreadable answer
    // all give the same error.
    bool opened = false;
    try {
        const QByteArray body = json_body({ { QStringLiteral("locker-number"), json_member(lockercell.cellnumber) } });
        const http::Response response = http::post(open_locker_url, {}, body, m_settings.timeouts);
        // Exactly 200, unlike the REST openings, which accept 200 to 299.
        if (response.status == 200) {
            const Json answer = http::parse_json(response.body);
            // A "status" that is a number or null simply compares unequal to the text; it does not
            // throw.
            opened = answer.is_object() && answer.contains("status") && answer["status"] == "SUCCESS";
        }
    } catch (const http::RequestError&) {
    } catch (const http::ParseError&) {
    }
    if (!opened) {
        throw CannotOpenLockercellError(QStringLiteral("Cannot open lockercell ") + to_text(lockercell.cellnumber)
            + QStringLiteral(" through ") + open_locker_url);
    }
    return lockercell;
}

GetAllLockerCellsResponse LockerPilot::get_all_lockercells_state()
{
    const QString url = stovane_url(m_settings, QStringLiteral("/lockercells/all-states"));
    try {
        const http::Response response = http::post(url, api_key_headers(m_settings), std::nullopt, m_settings.timeouts);
        // Must precede the general test, since 503 also lies within 400 to 599 and would otherwise
        // become a plain LockerPilotError. If the 503 body is not JSON, parse_json throws and the
        // ParseError handler below produces that plain error after all.
        if (response.status == 503) {
            throw LockercellServiceUnreachable(strict_detail_message(http::parse_json(response.body)));
        }
        if (http::is_error_status(response.status)) {
            throw LockerPilotError(kHttpErrorPrefix + http::error_text(response) + QLatin1Char(' '));
        }
        // Only the JSON syntax is checked here; the members are checked when message() or states()
        // is called.
        return GetAllLockerCellsResponse { http::parse_json(response.body) };
    } catch (const http::RequestError& e) {
        throw LockerPilotError(kRequestErrorPrefix + e.message() + QLatin1Char(' '));
    } catch (const http::ParseError& e) {
        // Uses the same prefix as a failed request, so only the text after it tells the two apart.
        throw LockerPilotError(kRequestErrorPrefix + e.message() + QLatin1Char(' '));
    }
}

Json LockerPilot::_stovane_open_lockercell_as_booking(
    const Lockercell& lockercell, const Booking& booking, Actions action)
{
    return stovane_post(QStringLiteral("/activity-open/booking"), booking_body(lockercell, booking, action), true);
}

Json LockerPilot::_stovane_open_lockercell_as_booking_qelm(
    const Lockercell& lockercell, const Booking& booking, Actions action)
{
    return stovane_post(QStringLiteral("/activity-open/booking-qelm"), booking_body(lockercell, booking, action), true);
}

Json LockerPilot::_stovane_open_lockercell_as_code_admin(
    const Lockercell& lockercell, const QString& code, Actions action)
{
    // Carries neither user nor object: the service gets just the code, the cell number and the
    // action.
    const QByteArray body = json_body({
        { QStringLiteral("code"), JsonValue(code) },
        { QStringLiteral("cellnumber"), json_member(lockercell.cellnumber) },
        { QStringLiteral("action"), JsonValue(action.value()) },
    });
    return stovane_post(QStringLiteral("/activity-open/code-admin"), body, false);
}

Json LockerPilot::_stovane_open_lockercell_as_identifier(const Lockercell& lockercell, const QString& type,
    const QString& user, Actions action, std::optional<qint64> object)
{
    const QByteArray body = json_body({
        { QStringLiteral("type"), JsonValue(type) },
        { QStringLiteral("user"), JsonValue(user) },
        { QStringLiteral("object"), json_member(object) },
        { QStringLiteral("cellnumber"), json_member(lockercell.cellnumber) },
        { QStringLiteral("action"), JsonValue(action.value()) },
    });
    return stovane_post(QStringLiteral("/activity-open/identifier"), body, false);
}

// The answer handling the four opening requests share. echo_failures: the booking requests also print
// each failure's text on standard output.
Json LockerPilot::stovane_post(const QString& path, const QByteArray& body, bool echo_failures) const
{
    const QString url = stovane_url(m_settings, path);
    // Filled by either handler, so that the printing and the throw after the try block are written
    // once for both kinds of failure.
    QString failure;
    try {
        const http::Response response = http::post(url, api_key_headers(m_settings), body, m_settings.timeouts);
        // 503 and 404 are handled before the general status test to get their own error types.
        // They are logged but not printed, even with echo_failures. A 503 with the message "bus
        // down" gives "Locker service unavailable: bus down"; a body that is not JSON goes to the
        // ParseError handler instead.
        if (response.status == 503) {
            const QString message
                = detail_message(http::parse_json(response.body), QStringLiteral("Service unavailable"));
            KLOG_ERROR(pilot_logger(), "%s", message);
            throw LockercellServiceUnreachable(kUnavailablePrefix + message);
        }
        if (response.status == 404) {
            const QString message = detail_message(http::parse_json(response.body), QStringLiteral("Locker not found"));
            KLOG_ERROR(pilot_logger(), "%s", message);
            throw LockercellNotFound(kNotFoundPrefix + message);
        }
        // Only a success opened the door: a redirection or any other answer did not.
        if (!http::is_success_status(response.status)) {
            const QString text = http::error_text(response);
            if (echo_failures) {
                print_line(text);
            }
            throw StovaneLockerPilotError(kHttpErrorPrefix + text + QLatin1Char(' '));
        }
        // A success status with a body that is not JSON, an empty one included, raises ParseError
        // here and ends as LockercellServiceUnreachable.
        return http::parse_json(response.body);
    } catch (const http::RequestError& e) {
        failure = e.message();
    } catch (const http::ParseError& e) {
        failure = e.message();
    }
    if (echo_failures) {
        print_line(failure);
    }
    throw LockercellServiceUnreachable(kNetworkPrefix + failure);
}

} // namespace kelta
