/*
 * Turns a status code into the answer object handed back for an opening attempt, a badge look-up
 * or a personal code. Each constructor derives a status word from the code's group and takes its
 * text from a newly made translator, unless a handed-over message replaces that text. The three
 * kinds differ in what they do with a code that is neither success nor error: an opening answer
 * calls it "security", the other two throw ValueError. The dictionary methods then copy the
 * finished fields out under fixed keys, and the to_text overloads give a one-line form.
 */
#include "src/services/opening_responses/opening_reponses.h"

#include "src/errors/base_errors.h"

namespace kelta
{

namespace
{

// A new translator in the application state's language, read now.
std::shared_ptr<Translator> current_translator()
{
    // The language is read at this moment, so an answer already built keeps its translator and
    // text when the application state's language changes later.
    return std::make_shared<Translator>(app_state().language());
}

// "success" or "failure" by the code's group, the error group asked first or second; none for a code of neither.
std::optional<QString> status_word(const QString& code, bool error_first)
{
    const bool success = StatusCodes::is_success_code(code);
    const bool error = StatusCodes::is_error_code(code);
    // The flag matters only for a code that is in both groups: with error_first false it gives
    // "success", with true "failure". A code in one group gets the same word either way.
    if (error && (error_first || !success)) {
        return QStringLiteral("failure");
    }
    if (success) {
        return QStringLiteral("success");
    }
    return std::nullopt;
}

QString opening_status(const QString& code)
{
    // Every code belongs to one of the three groups.
    return status_word(code, false).value_or(QStringLiteral("security"));
}

// The short text that names the enumeration itself in a message.
const QString kStatusCodesEnumText = QStringLiteral("<enum 'StatusCodes'>");

// Success wins over error here, as in opening_status, but a code of neither group is refused
// instead of being named "security".
QString lookup_status(StatusCodes status_code)
{
    if (const std::optional<QString> word = status_word(status_code.value(), false)) {
        return *word;
    }
    throw ValueError(QStringLiteral("Invalid status code : received ") + to_text(status_code)
        + QStringLiteral(" expected ") + kStatusCodesEnumText + QStringLiteral(" in ") + to_text(StatusCodeTypes::ERROR)
        + QStringLiteral(" or ") + to_text(StatusCodeTypes::SUCCESS));
}

// Error wins over success here, the reverse of lookup_status, so a code in both groups gives
// "failure".
QString personal_code_status(StatusCodes status_code)
{
    if (const std::optional<QString> word = status_word(status_code.value(), true)) {
        return *word;
    }
    throw ValueError(QStringLiteral("Invalid StatusCode : ") + to_text(status_code));
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// message needs code and translator, so both must stay declared before it.
OpeningResponse::OpeningResponse(StatusCodes status_code, const QString& language_code,
    std::optional<Lockercell> lockercell_, std::optional<Booking> booking_)
    : status(opening_status(status_code.value()))
    , code(status_code.value())
    , translator(current_translator())
    , message(translator->get_message(code))
    , lockercell(std::move(lockercell_))
    , booking(std::move(booking_))
{
    Q_UNUSED(language_code);
}

OpeningResponseDict OpeningResponse::to_response_dict() const
{
    OpeningResponseDict dict;
    dict.insert_or_assign(QStringLiteral("status"), status);
    dict.insert_or_assign(QStringLiteral("code"), code);
    // The dictionary shares the answer's translator through the pointer, so the translator lives
    // as long as either of them.
    dict.insert_or_assign(QStringLiteral("translator"), translator);
    dict.insert_or_assign(QStringLiteral("message"), message);
    // The key is left out when there is no cell, so a reader has to test for its presence; the
    // same goes for "booking" below.
    if (lockercell) {
        dict.insert_or_assign(QStringLiteral("lockercell"), *lockercell);
    }
    if (booking) {
        dict.insert_or_assign(QStringLiteral("booking"), *booking);
    }
    return dict;
}

// The status is worked out from the parameter, and the message needs the translator, which must
// therefore stay the first of the two in the class.
ResponseWithStatusAndMessage::ResponseWithStatusAndMessage(
    StatusCodes status_code_, const std::optional<QString>& message_)
    : translator(current_translator())
    , status_code(status_code_)
    , status(lookup_status(status_code_))
    , message(message_ ? *message_ : translator->get_message(status_code_.value()))
{
}

UidDatas ResponseWithStatusAndMessage::to_dict() const
{
    UidDatas dict;
    dict.insert_or_assign(QStringLiteral("translator"), translator);
    dict.insert_or_assign(QStringLiteral("status_code"), status_code.value());
    dict.insert_or_assign(QStringLiteral("status"), status);
    dict.insert_or_assign(QStringLiteral("message"), message);
    // Called last, so that the shared keys come first; a subclass that used one of those keys
    // again would assign over its value.
    add_fields(dict);
    return dict;
}

// The base has nothing to add; an override supplies the extra keys.
void ResponseWithStatusAndMessage::add_fields(UidDatas& dict) const
{
    Q_UNUSED(dict);
}

RfidCodeResponse::RfidCodeResponse(StatusCodes status, const QString& rfid_,
    std::optional<std::vector<LockercellExtra>> lockercells_, std::optional<std::vector<Booking>> bookings_,
    std::optional<std::vector<Booking>> expiredBookings_, const std::optional<QString>& message)
    : ResponseWithStatusAndMessage(status, message)
    , rfid(rfid_)
    , lockercells(std::move(lockercells_))
    , bookings(std::move(bookings_))
    , expiredBookings(std::move(expiredBookings_))
{
}

void RfidCodeResponse::add_fields(UidDatas& dict) const
{
    dict.insert_or_assign(QStringLiteral("rfid"), rfid);
    // None and an empty list differ: an empty list is recorded under its key, none leaves the key
    // out. The two lists below follow the same rule.
    if (lockercells) {
        dict.insert_or_assign(QStringLiteral("lockercells"), *lockercells);
    }
    if (bookings) {
        dict.insert_or_assign(QStringLiteral("bookings"), *bookings);
    }
    if (expiredBookings) {
        dict.insert_or_assign(QStringLiteral("expiredBookings"), *expiredBookings);
    }
}

// The status comes first in the class, so a refused code throws before a translator is made. The
// message is declared last, after the translator it reads.
SubmitPersonalCodeResponse::SubmitPersonalCodeResponse(StatusCodes status_code, const std::optional<QString>& message_,
    std::vector<LockercellExtra> lockercells_, std::vector<Booking> bookings_, std::vector<Booking> expiredBookings_)
    : status(personal_code_status(status_code))
    , translator(current_translator())
    , lockercells(std::move(lockercells_))
    , bookings(std::move(bookings_))
    , expiredBookings(std::move(expiredBookings_))
    , message(translator->get_message(status_code.value()))
{
    // Tests for presence, not content: an empty message handed over also replaces the looked-up
    // text.
    if (message_) {
        message = *message_;
    }
}

UidDatas SubmitPersonalCodeResponse::to_response_dict() const
{
    UidDatas dict;
    dict.insert_or_assign(QStringLiteral("status"), status);
    dict.insert_or_assign(QStringLiteral("message"), message);
    // Unlike in the badge answer, the three lists are plain vectors and their keys are present
    // even when they are empty.
    dict.insert_or_assign(QStringLiteral("lockercells"), lockercells);
    dict.insert_or_assign(QStringLiteral("bookings"), bookings);
    dict.insert_or_assign(QStringLiteral("expiredBookings"), expiredBookings);
    return dict;
}

QString to_text(const OpeningResponse& response)
{
    return response.code + QStringLiteral(": ") + response.message;
}

QString to_text(const ResponseWithStatusAndMessage& response)
{
    return response.status + QStringLiteral(" : ") + response.message;
}

QString to_text(const SubmitPersonalCodeResponse& response)
{
    return response.status + QStringLiteral(" : ") + response.message;
}

} // namespace kelta
