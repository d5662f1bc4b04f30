/*
 * Hashes a byte array in one OpenSSL call and returns the digest as hex text.
 */
#include "src/utils/digest.h"

#include "src/errors/base_errors.h"

#include <openssl/evp.h>

namespace kelta
{

QString sha256_hex(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw RuntimeError(QStringLiteral("SHA-256 digest failed"));
    }
    // SHA-256 sets length to 32, which gives 64 hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace kelta
