/*
 * Serves a badge read from the development setting or, failing that, from the card reader, whose
 * failures it narrows to the RFID error family.
 */
#include "src/services/electronic_components/rfid/rfid_service.h"

#include "src/config/settings.h"

#include <exception>

namespace kelta
{

std::optional<QString> development_badge_uid()
{
    if (!settings::is_dev_mode()) {
        return std::nullopt;
    }
    return settings::required("RFID_DEV_UID");
}

QString RFIDService::read_card_uid(std::optional<double> timeout)
{
    // Outside the try, so a failure to read the setting keeps its own type.
    if (const auto uid = development_badge_uid()) {
        return *uid;
    }
    try {
        return _card_reader.read_card_uid(timeout);
    } catch (const RFIDError&) {
        // Must precede the Error handler, which would turn ReaderNotFound and ReadingTimeout into
        // a plain ReadingError.
        throw;
    } catch (const Error& e) {
        throw ReadingError(QStringLiteral("Unexpected error: ") + e.message());
    } catch (const std::exception& e) {
        throw ReadingError(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace kelta
