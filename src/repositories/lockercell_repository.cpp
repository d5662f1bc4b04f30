/*
 * Reads locker cells and turns their rows into records. Plain look-ups and the plain list query
 * the cell table alone and build a Lockercell from the row. The variants with an object run one
 * joined statement, move a column named `order` to `object`, cut the row down to the record's
 * fields and build a LockercellExtra. The look-up by user first reads a text of rights, then calls
 * those joined reads, which open connections of their own while its own connection is still open.
 */
#include "src/repositories/lockercell_repository.h"

#include "log/logger.h"
#include "src/errors/lockercell_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/number_parse.h"
#include "src/utils/text_form.h"

#include <cstdio>
#include <exception>

namespace kelta
{

namespace
{

const QString SELECT_LOCKERCELL_BY_TABLEKEY = QStringLiteral("SELECT * FROM tarnelbkg_lockercell WHERE tablekey = ?");
const QString SELECT_LOCKERCELL_BY_CELLNUMBER
    = QStringLiteral("SELECT * FROM tarnelbkg_lockercell WHERE cellnumber = ?");
// The descending order puts the highest number in the first row, which is the one
// find_last_available_lockercell takes: with cells 3, 7 and 12 free it returns 12.
const QString SELECT_AVAILABLE_LOCKERCELLS
    = QStringLiteral("SELECT * FROM tarnelbkg_lockercell WHERE state = 'AVAILABLE' ORDER BY cellnumber DESC");
const QString SELECT_LOCKERCELLS = QStringLiteral("SELECT * FROM tarnelbkg_lockercell");
const QString SELECT_ADMIN_CODES = QStringLiteral("SELECT code FROM tarnelbkg_lockercell_admin");
const QString SELECT_USER_SITE_LOCKERCELLS
    = QStringLiteral("SELECT lockercells FROM tarnelbkg_users_sites WHERE user_tablekey = ? AND site_tablekey = ?");

// Each cell with the latest activity of its number and the booking it holds. The booking's columns come as
// b.* because its object column is `order` on some databases; the cell's and the activity's columns come after
// them, so that theirs win where names meet.
const QString SELECT_LOCKERCELLS_WITH_OBJECT = QStringLiteral(
    "SELECT b.*, b.tag AS objectname, c.tablekey, c.lockersystem, c.cellnumber, c.state, "
    "a.booking AS bookingid, a.eventname AS lastaction "
    "FROM tarnelbkg_lockercell c "
    "LEFT JOIN tarnelbkg_booking b ON b.tablekey = c.bookingid "
    "LEFT JOIN tarnelbkg_booking_activity a ON a.cellnumber = c.cellnumber AND a.eventdate = "
    "(SELECT MAX(latest.eventdate) FROM tarnelbkg_booking_activity latest WHERE latest.cellnumber = c.cellnumber)");
// These two endings complete the joined statement, which has no WHERE or ORDER BY of its own at
// the outer level, so either can follow it directly.
const QString ORDER_BY_CELLNUMBER = QStringLiteral(" ORDER BY c.cellnumber ASC");
const QString WHERE_CELLNUMBER = QStringLiteral(" WHERE c.cellnumber = ?");

// Both words are compared exactly, case included: "all" is not recognised, is taken for a list of
// numbers and fails in cell_number.
const QString ALL_LOCKERCELLS = QStringLiteral("ALL");
const QString NO_LOCKERCELL = QStringLiteral("NONE");

// The columns get_all_lockercells keeps from SELECT *, so that a further column in the table does
// not reach the record.
const QStringList LOCKERCELL_FIELDS {
    QStringLiteral("tablekey"),
    QStringLiteral("lockersystem"),
    QStringLiteral("cellnumber"),
    QStringLiteral("state"),
    QStringLiteral("bookingid"),
    QStringLiteral("inside"),
    QStringLiteral("insideconfirmation"),
    QStringLiteral("insideconfirmationchecked"),
};
// The joined row also carries the booking's other columns, which this list removes. `order` is not
// in it, so the value must have been moved to `object` before the row is cut, or it would be lost.
const QStringList LOCKERCELL_EXTRA_FIELDS {
    QStringLiteral("tablekey"),
    QStringLiteral("lockersystem"),
    QStringLiteral("cellnumber"),
    QStringLiteral("state"),
    QStringLiteral("bookingid"),
    QStringLiteral("lastaction"),
    QStringLiteral("object"),
    QStringLiteral("objectname"),
};

// The static reference is bound at the first call, so the logger is looked up once and not while
// the program's globals are being initialised.
const log::Logger& logger()
{
    static const log::Logger& instance = log::get_logger(QStringLiteral("LockerCellRepository"));
    return instance;
}

std::vector<Row> read_lockercells_with_object(const QString& sql, const std::vector<DbValue>& params)
{
    DatabaseResult result = repository::read(sql, params);
    repository::take_object_from_order(result);
    // A member of a local variable is not moved implicitly on return; without std::move all rows
    // would be copied.
    return std::move(result.rows);
}

LockercellExtra to_lockercell_extra(const Row& row)
{
    return LockercellExtra::from_row(repository::only_columns(row, LOCKERCELL_EXTRA_FIELDS));
}

// A whole decimal number, white space around it and a sign allowed.
qint64 cell_number(const QString& piece)
{
    const std::optional<qint64> value = parse_int(piece);
    if (!value) {
        throw ValueError(QStringLiteral("Invalid cell number %1 in the lockercells value").arg(repr(piece)));
    }
    return *value;
}

// Runs one joined query per number, in the order of the text. A number without a cell is skipped
// and a repeated one is listed again: "5,3,5" gives 5, 3, 5, or 5, 5 when there is no cell 3. A
// piece that is not a number throws, and the cells found before it are dropped.
std::vector<LockercellExtra> listed_lockercells(const QString& lockercells)
{
    std::vector<LockercellExtra> found;
    // split keeps empty pieces, so "3,,7" passes an empty text to cell_number between the two
    // numbers.
    for (const QString& piece : lockercells.split(QLatin1Char(','))) {
        if (std::optional<LockercellExtra> lockercell
            = LockercellRepository::get_lockercell_object(cell_number(piece))) {
            found.push_back(std::move(*lockercell));
        }
    }
    return found;
}

// Errors of the Error family give their message as a QString directly; for other exceptions the
// bytes of what() are read as UTF-8.
QString error_message(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        return error->message();
    }
    return QString::fromUtf8(e.what());
}

} // namespace

Lockercell LockercellRepository::find_lockercell_by_tablekey(qint64 tablekey)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_LOCKERCELL_BY_TABLEKEY, { tablekey });
    if (rows.empty()) {
        throw LockercellNotFound(QStringLiteral("No lockercell with tablekey '%1' was found").arg(tablekey));
    }
    return Lockercell::from_row(rows.front());
}

// The statement sets no order, so if several rows share the number, the first one the database
// returns is used.
Lockercell LockercellRepository::find_lockercell_by_cellnumber(qint64 cellnumber)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_LOCKERCELL_BY_CELLNUMBER, { cellnumber });
    if (rows.empty()) {
        throw LockercellNotFound(QStringLiteral("No lockercell with cellnumber '%1' was found").arg(cellnumber));
    }
    return Lockercell::from_row(rows.front());
}

Lockercell LockercellRepository::find_last_available_lockercell()
{
    const std::vector<Row> rows = repository::read_rows(SELECT_AVAILABLE_LOCKERCELLS);
    if (rows.empty()) {
        throw NoAvailableLockercell();
    }
    return Lockercell::from_row(rows.front());
}

QStringList LockercellRepository::fetch_all_admin_codes()
{
    QStringList codes;
    for (const Row& row : repository::read_rows(SELECT_ADMIN_CODES)) {
        // The statement selects one column, so the first entry of the row is the code. value_text
        // turns a NULL into the text None.
        codes << repository::value_text(row.begin()->second);
    }
    return codes;
}

std::vector<Lockercell> LockercellRepository::get_all_lockercells()
{
    std::vector<Lockercell> lockercells;
    for (const Row& row : repository::read_rows(SELECT_LOCKERCELLS)) {
        lockercells.push_back(Lockercell::from_row(repository::only_columns(row, LOCKERCELL_FIELDS)));
    }
    return lockercells;
}

std::vector<LockercellExtra> LockercellRepository::get_all_lockercells_with_object()
{
    std::vector<LockercellExtra> lockercells;
    for (const Row& row : read_lockercells_with_object(SELECT_LOCKERCELLS_WITH_OBJECT + ORDER_BY_CELLNUMBER, {})) {
        lockercells.push_back(to_lockercell_extra(row));
    }
    return lockercells;
}

std::optional<LockercellExtra> LockercellRepository::get_lockercell_object(qint64 cellnumber)
{
    const std::vector<Row> rows
        = read_lockercells_with_object(SELECT_LOCKERCELLS_WITH_OBJECT + WHERE_CELLNUMBER, { cellnumber });
    if (rows.empty()) {
        return std::nullopt;
    }
    // Tied latest activities give several rows for one cell; the first is taken, with no order
    // defined among them.
    return to_lockercell_extra(rows.front());
}

std::vector<LockercellExtra> LockercellRepository::find_user_lockercells(
    const QString& user_tablekey, const QString& site_tablekey)
{
    KLOG_INFO(logger(), "Looking for lockercells with user : %s and site tablekey %s", user_tablekey, site_tablekey);
    // Opened before the try block, so a failure here reaches the caller. The connections of the
    // nested look-ups are opened inside it, so a standard exception from them ends in the empty
    // list instead.
    DatabaseConnection connection = connect_database();
    std::vector<LockercellExtra> result;
    try {
        const std::vector<Row> rows = connection.query(SELECT_USER_SITE_LOCKERCELLS, { user_tablekey, site_tablekey });
        if (rows.empty()) {
            KLOG_INFO(logger(), "Found No result for user : %s on lockersystem : %s", user_tablekey, site_tablekey);
        } else {
            const DbValue& value = rows.front().begin()->second;
            KLOG_INFO(logger(), "Found lockercells : %s for user : %s on lockersystem : %s",
                repository::value_text(value), user_tablekey, site_tablekey);
            // get_if gives a null pointer for a NULL column as well as for a number. The TypeError
            // thrown then goes no further than the catch below.
            const QString* lockercells = std::get_if<QString>(&value);
            if (!lockercells) {
                throw TypeError(
                    QStringLiteral("The lockercells value is not a text: %1").arg(repository::value_text(value)));
            }
            if (*lockercells == ALL_LOCKERCELLS) {
                result = get_all_lockercells_with_object();
            } else if (*lockercells == NO_LOCKERCELL) {
                KLOG_INFO(logger(), "Returning lockercells : empty array");
            } else {
                result = listed_lockercells(*lockercells);
            }
        }
    } catch (const std::exception& e) {
        const QString message = error_message(e);
        KLOG_INFO(logger(), "Error : %s", message);
        std::fprintf(stdout, "An error occurred: %s\n", message.toUtf8().constData());
        // Standard output may be buffered when it goes to a pipe or a file; the flush makes the
        // line appear at once.
        std::fflush(stdout);
        result.clear();
    }
    // Reached after a normal run and after a caught exception alike, because the catch block does
    // not rethrow.
    connection.close();
    return result;
}

} // namespace kelta
