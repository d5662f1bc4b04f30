#pragma once

#include "src/entities/lockercell.h"
#include "src/entities/lockercell_extra.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelta
{

// The cells of tarnelbkg_lockercell, read only, with the user-site rights and the admin codes. Look-ups by
// number ignore the lockersystem. "With object" records carry the latest booking activity of the cell number
// and the object and tag of the cell's booking.
class LockercellRepository
{
public:
    // Throw LockercellNotFound "No lockercell with tablekey '<key>' was found" / "... cellnumber ...".
    static Lockercell find_lockercell_by_tablekey(qint64 tablekey);
    static Lockercell find_lockercell_by_cellnumber(qint64 cellnumber);
    // The free cell ("AVAILABLE") with the highest number; throws NoAvailableLockercell.
    static Lockercell find_last_available_lockercell();

    // The codes of tarnelbkg_lockercell_admin, in the database's order.
    static QStringList fetch_all_admin_codes();
    static std::vector<Lockercell> get_all_lockercells();
    // By cell number; a cell with tied latest activities is listed once per activity.
    static std::vector<LockercellExtra> get_all_lockercells_with_object();
    // The first row for this number, or nothing when no cell has it.
    static std::optional<LockercellExtra> get_lockercell_object(qint64 cellnumber);

    // The cells that tarnelbkg_users_sites lets the user open on the site: "ALL", "NONE" or numbers separated
    // by commas. Logs its steps at INFO on "LockerCellRepository". A missing right, a malformed list or a
    // database fault after the connection gives an empty list (logged, and written on standard output); only
    // the connection error reaches the caller.
    static std::vector<LockercellExtra> find_user_lockercells(
        const QString& user_tablekey, const QString& site_tablekey);
};

} // namespace kelta
