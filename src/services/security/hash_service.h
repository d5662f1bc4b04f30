#pragma once

#include "src/errors/base_errors.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/lockersystem_repository.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kelta
{

// An answer status from 400 to 599 of the worker service: "500 Server Error: ... for url: ...".
KELTA_ERROR_KIND(HashServiceHttpError, Error);

// The digest of this kiosk's active bookings, local and as the worker service computes it. Code processing takes
// a digest equal to the local one as a sign that the local bookings are up to date.
class HashService
{
public:
    // The worker request's wait, for connecting and for the answer.
    static constexpr std::chrono::milliseconds WORKER_TIMEOUT { 3000 };

    // Left out, each repository is one made on first use and shared by every service built without it. Reads
    // STOVANE_WORKER_URL (no default) and does nothing else.
    explicit HashService(std::shared_ptr<BookingRepository> booking_repository = nullptr,
        std::shared_ptr<LockersystemRepository> lockersystem_repository = nullptr);

    // SHA-256 of the UTF-8 active-bookings text, 64 lower-case hexadecimal characters.
    QString get_active_bookings_hash() const;

    // With ENV "dev" the local digest, without request; with ENV "prod" and no worker address "NONE"; otherwise
    // the worker's "bookings_hash" as sent, none when the answer lacks it. ENV is read at each call. Catches
    // nothing: LockersystemNotFound, http::RequestError (no worker address, no connection, time-out),
    // HashServiceHttpError, http::ParseError (a body that is not JSON or not an object), TypeError (a digest that is
    // neither a text nor null) and database errors reach the caller.
    std::optional<QString> fetch_server_hash() const;

    std::shared_ptr<BookingRepository> booking_repository;
    std::shared_ptr<LockersystemRepository> lockersystem_repository;
    // The worker's base address, used as given (no slash added or removed).
    std::optional<QString> stovane_worker_url;
};

} // namespace kelta
