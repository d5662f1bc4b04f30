/*
 * Looks a badge up in two steps, so that an unknown identifier and one whose rows have all expired
 * fail with different errors.
 */
#include "src/repositories/badge_repository.h"

#include "src/errors/badge_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/secret_mask.h"

namespace kelta
{

namespace
{

const QString SELECT_BADGES_BY_RFID = QStringLiteral("SELECT * FROM tarnelbkg_badge WHERE rfid = ?");

} // namespace

Badge BadgeRepository::find_badge_by_rfid(const QString& rfid)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_BADGES_BY_RFID, { rfid });
    // A badge UID opens cells: messages show it masked.
    if (rows.empty()) {
        throw BadgeNotFound(QStringLiteral("No Badge with RFID '%1' was found").arg(mask_secret(rfid)));
    }
    // Several rows may share one identifier: with one expired and one current row, the current one
    // remains and is the badge returned.
    const std::vector<Row> valid = repository::unexpired_rows(rows);
    if (valid.empty()) {
        throw BadgeExpired(QStringLiteral("Badge with RFID '%1' has expired").arg(mask_secret(rfid)));
    }
    return Badge::from_row(valid.front());
}

} // namespace kelta
