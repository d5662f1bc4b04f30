#pragma once

#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/entities/lockercell_extra.h"
#include "src/services/status_codes/status_codes.h"
#include "src/utils/ordered_map.h"
#include "ui/app_state.h"
#include "ui/i18n.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kelta
{

// A value of an opening answer's dictionary: a text, the answer's translator, or a record.
using OpeningResponseValue = std::variant<std::monostate, QString, std::shared_ptr<Translator>, Lockercell, Booking>;
using OpeningResponseDict = OrderedMap<QString, OpeningResponseValue>;

// The answer to an opening attempt. Every answer makes its own translator, in the application state's language
// of the moment, and looks its status text up once; nothing is cached.
class OpeningResponse
{
public:
    // `language_code` is accepted and not used: the text is in the application state's language.
    // Errors of the text look-up (unreadable or malformed status-text file) reach the caller.
    OpeningResponse(StatusCodes status_code, const QString& language_code,
        std::optional<Lockercell> lockercell = std::nullopt, std::optional<Booking> booking = std::nullopt);

    // "status", "code", "translator", "message", then "lockercell" and "booking" when held.
    OpeningResponseDict to_response_dict() const;

    QString status; // "success", "failure" or "security"
    QString code; // "A200" and the like
    std::shared_ptr<Translator> translator;
    QString message; // replaced only by the chosen-cell failure answers
    std::optional<Lockercell> lockercell;
    std::optional<Booking> booking;
    // The reference of the booking activity that a successful opening wrote: the row its rating and later answers
    // belong to. None for a refusal. Not part of the dictionary form.
    std::optional<QString> booking_activity;
};

// The base of the badge answer. Only success and error codes make one.
class ResponseWithStatusAndMessage
{
public:
    // A handed-over message (even empty) is kept as is and no text is looked up. Throws ValueError
    // "Invalid status code : received ..." for a code of neither group, after the translator is made.
    explicit ResponseWithStatusAndMessage(
        StatusCodes status_code, const std::optional<QString>& message = std::nullopt);
    virtual ~ResponseWithStatusAndMessage() = default;

    // "translator", "status_code" (the code's text), "status", "message", then the subclass's fields.
    UidDatas to_dict() const;

    std::shared_ptr<Translator> translator;
    StatusCodes status_code;
    QString status; // "success" or "failure"
    QString message;

protected:
    // Appends the subclass's fields in the order it records them.
    virtual void add_fields(UidDatas& dict) const;
};

// The answer to a badge look-up. A list handed over as none is not recorded: its key is absent.
class RfidCodeResponse : public ResponseWithStatusAndMessage
{
public:
    // `status` is a status code, handed on with `message` to the base.
    RfidCodeResponse(StatusCodes status, const QString& rfid,
        std::optional<std::vector<LockercellExtra>> lockercells = std::nullopt,
        std::optional<std::vector<Booking>> bookings = std::nullopt,
        std::optional<std::vector<Booking>> expiredBookings = std::nullopt,
        const std::optional<QString>& message = std::nullopt);

    QString rfid;
    std::optional<std::vector<LockercellExtra>> lockercells;
    std::optional<std::vector<Booking>> bookings;
    std::optional<std::vector<Booking>> expiredBookings;

protected:
    void add_fields(UidDatas& dict) const override;
};

// The answer to a personal-code look-up; it keeps no status code.
class SubmitPersonalCodeResponse
{
public:
    // Throws ValueError "Invalid StatusCode : StatusCodes.<NAME>" for a code of neither group, before anything
    // else. The text is always looked up; a handed-over message then takes its place.
    explicit SubmitPersonalCodeResponse(StatusCodes status_code, const std::optional<QString>& message = std::nullopt,
        std::vector<LockercellExtra> lockercells = {}, std::vector<Booking> bookings = {},
        std::vector<Booking> expiredBookings = {});

    // Exactly "status", "message", "lockercells", "bookings", "expiredBookings".
    UidDatas to_response_dict() const;

    QString status;
    std::shared_ptr<Translator> translator;
    std::vector<LockercellExtra> lockercells;
    std::vector<Booking> bookings;
    std::vector<Booking> expiredBookings;
    QString message;
};

// One line each, for the logs: "A404: <message>", "failure : <message>".
QString to_text(const OpeningResponse& response);
QString to_text(const ResponseWithStatusAndMessage& response);
QString to_text(const SubmitPersonalCodeResponse& response);

} // namespace kelta
