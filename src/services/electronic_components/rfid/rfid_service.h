#pragma once

#include "src/services/electronic_components/rfid/card_reader.h"
#include "src/services/electronic_components/rfid/rfid_errors.h"

#include <QString>

#include <optional>

namespace kelta
{

// The badge UID that development mode (ENV "dev") returns without any reader: the setting
// RFID_DEV_UID, "rfid-001" when unset. None in every other mode. Read at each call.
std::optional<QString> development_badge_uid();

// A blocking badge read for callers that run their own thread. Creating one opens no PC/SC context.
class RFIDService
{
public:
    RFIDService() = default;
    RFIDService(const RFIDService&) = delete;
    RFIDService& operator=(const RFIDService&) = delete;

    // Throws ReaderNotFound, ReadingError or ReadingTimeout; any other failure becomes ReadingError
    // "Unexpected error: ...".
    QString read_card_uid(std::optional<double> timeout = std::nullopt);

private:
    CardReader _card_reader;
};

} // namespace kelta
