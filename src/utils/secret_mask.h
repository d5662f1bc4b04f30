#pragma once

#include <QString>

namespace kelta
{

// How a secret (opening code, badge UID, personal code...) appears in logs and messages: its length
// and at most its last two characters, e.g. "****C3 (6)". Texts of four characters or fewer show
// none of them, since two would give most of the secret away.
inline QString mask_secret(const QString& secret)
{
    const qsizetype length = secret.size();
    const QString tail = length > 4 ? secret.right(2) : QString();
    return QStringLiteral("****%1 (%2)").arg(tail).arg(length);
}

} // namespace kelta
