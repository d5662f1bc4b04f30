/*
 * Computes a SHA-256 digest of the active bookings held locally and obtains the matching digest
 * from a worker service over HTTP. The local digest needs only the booking repository; the remote
 * one also needs this lockersystem's tablekey, which goes into the request path. ENV decides
 * whether a request is made at all.
 */
#include "src/services/security/hash_service.h"

#include "src/config/settings.h"
#include "src/services/electronic_components/locker_pilot/http_client.h"
#include "src/services/security/shared_default.h"
#include "src/utils/digest.h"

namespace kelta
{

// Inside the initialisers the repository names mean the parameters, which are moved from; the
// worker address is fixed here, while ENV is read later.
HashService::HashService(std::shared_ptr<BookingRepository> booking_repository,
    std::shared_ptr<LockersystemRepository> lockersystem_repository)
    : booking_repository(booking_repository ? std::move(booking_repository) : shared_default<BookingRepository>())
    , lockersystem_repository(
          lockersystem_repository ? std::move(lockersystem_repository) : shared_default<LockersystemRepository>())
    , stovane_worker_url(settings::value("STOVANE_WORKER_URL"))
{
}

QString HashService::get_active_bookings_hash() const
{
    const QByteArray text = booking_repository->get_active_bookings().toUtf8();
    return sha256_hex(text);
}

std::optional<QString> HashService::fetch_server_hash() const
{
    // Exact texts: "production" or an unset ENV is neither, and goes on to the request.
    if (settings::is_dev_mode()) {
        return get_active_bookings_hash();
    }
    // Answered before the database is read, so this case needs no lockersystem.
    if (settings::value("ENV") == QStringLiteral("prod") && !stovane_worker_url) {
        return QStringLiteral("NONE");
    }
    const qint64 tablekey = lockersystem_repository->find_self_lockersystem().tablekey;
    // Must precede the dereference of the address below.
    if (!stovane_worker_url) {
        throw http::RequestError(QStringLiteral("No worker address: STOVANE_WORKER_URL is not set"));
    }
    // With tablekey 7 the path ends in "/api/v1/lockersystems/7/data-hash".
    const QString url = *stovane_worker_url + QStringLiteral("/api/v1/lockersystems/") + QString::number(tablekey)
        + QStringLiteral("/data-hash");
    const http::Response response
        = http::post(url, {}, std::nullopt, http::Timeouts { WORKER_TIMEOUT, WORKER_TIMEOUT });
    // Checked before parsing, so an error status with a non-JSON body is still reported as an HTTP
    // error.
    if (http::is_error_status(response.status)) {
        throw HashServiceHttpError(http::error_text(response));
    }
    const nlohmann::ordered_json answer = http::parse_json(response.body);
    // Without this check an array would pass for an answer lacking the digest, since find on a
    // non-object returns end().
    if (!answer.is_object()) {
        throw http::ParseError(QStringLiteral("The worker's answer is not a JSON object"));
    }
    const auto digest = answer.find("bookings_hash");
    // A null digest reads as none, like a missing one.
    if (digest == answer.end() || digest->is_null()) {
        return std::nullopt;
    }
    // Keeps the JSON library's own type exception from get out of the callers' way.
    if (!digest->is_string()) {
        throw TypeError(QStringLiteral("The worker's bookings_hash is not a text"));
    }
    return QString::fromStdString(digest->get<std::string>());
}

} // namespace kelta
