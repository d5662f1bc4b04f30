// Benchmark, not a test: the active-bookings text and its digest over 10,000 active bookings, beside one plain
// SELECT of the same rows on an open connection. Needs the test MariaDB server:
//   bash tests/support/mariadb_server.sh start <dir>
//   KELTA_TEST_DB_DIR=<dir> KELTA_TEST_SCHEMA=db/schema.sql bench_active_bookings

#include "src/repositories/booking_repository.h"

#include "src/utils/date_time.h"
#include "src/utils/digest.h"
#include "tests/support/bench_timing.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace
{

constexpr int BOOKINGS = 10000;
// BOOKINGS has to stay a multiple of BATCH, because fill() sends rows only when a batch is full:
// 10000 / 500 gives 20 inserts with nothing left over, while 10100 would leave the last 100 rows
// unsent.
constexpr int BATCH = 500;
constexpr int RUNS = 21;

// Writes one occupied cell and the bookings that all point at it, over a connection of its own
// that ends with the function.
void fill()
{
    kelta::DatabaseConnection connection = kelta::connect_database();
    connection.execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell (tablekey, lockersystem, cellnumber, state) "
                                      "VALUES (1, 1, 1, 'OCCUPIED')"));
    const kelta::DateTime base = kelta::DateTime::from_parts(2024, 3, 1, 8, 0, 0, 123456);
    QStringList rows;
    std::vector<kelta::DbValue> params;
    for (int i = 0; i < BOOKINGS; ++i) {
        rows << QStringLiteral("(1, 1, ?, ?, ?, ?, ?, 7)");
        // Both states pass the filter of the plain SELECT in main(), so it returns every row
        // written here.
        params.emplace_back(i % 2 ? QStringLiteral("USED") : QStringLiteral("BOOKED"));
        // The index in base 36, padded to six digits, gives each booking its own code: 35 becomes
        // K00000Z, 36 becomes K000010 and 9999 becomes K0007PR.
        params.emplace_back(QStringLiteral("K%1").arg(i, 6, 36, QLatin1Char('0')).toUpper());
        params.emplace_back(base.add_seconds(i * 60));
        // Ends one day after the start plus 0 to 6 microseconds, so the fractions run from .123456
        // to .123462.
        params.emplace_back(base.add_seconds(i * 60 + 86400).add_micros(i % 7));
        params.emplace_back(base.add_seconds(-(i % 1000)));
        // Each row adds five values in the order of its placeholders, 2500 for a full statement;
        // both lists are cleared together to keep that match for the next batch.
        if (rows.size() == BATCH) {
            connection.execute(QStringLiteral("INSERT INTO tarnelbkg_booking (lockersystem, lockercell, state, code, "
                                              "startdate, enddate, creation, `user`) VALUES ")
                    + rows.join(QStringLiteral(", ")),
                params);
            rows.clear();
            params.clear();
        }
    }
    // The measured reads use other connections, so the rows must be committed before they start.
    connection.commit();
}

// The median of RUNS calls of `call`, in milliseconds.
template <typename Call> double median_ms(Call&& call)
{
    return kelta::test::median_ms(RUNS, std::forward<Call>(call));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Declared before the connection below, so it is destroyed after it.
        kelta::test::TestDatabase db;
        fill();

        kelta::DatabaseConnection connection = kelta::connect_database();
        std::size_t rows = 0;
        const auto plain_select = [&] {
            rows = connection
                       .query(QStringLiteral("SELECT code, startdate, enddate, creation FROM tarnelbkg_booking "
                                             "WHERE state IN ('USED', 'BOOKED')"))
                       .size();
        };
        QString digest;
        const auto text_and_digest = [&] {
            const QString text = kelta::BookingRepository::get_active_bookings();
            digest = kelta::sha256_hex(text.toUtf8());
        };
        // The server is still settling the rows just written: warm both reads up before measuring.
        for (int i = 0; i < 5; ++i) {
            plain_select();
            text_and_digest();
        }

        const double select_ms = median_ms(plain_select);
        const double text_ms = median_ms(text_and_digest);

        // Fetched once outside the timed call, so that digest_ms covers only the UTF-8 conversion
        // and the hash.
        const QString text = kelta::BookingRepository::get_active_bookings();
        const double digest_ms = median_ms([&] { digest = kelta::sha256_hex(text.toUtf8()); });

        const double text_only_ms = median_ms([] { kelta::BookingRepository::get_active_bookings(); });
        const double connect_ms = median_ms([] { kelta::connect_database().close(); });

        std::printf("active bookings: %zu rows, digest %s\n", rows, qPrintable(digest));
        std::printf("get_active_bookings + digest: %.2f ms (median of %d)\n", text_ms, RUNS);
        std::printf("plain SELECT on an open connection: %.2f ms (median of %d)\n", select_ms, RUNS);
        std::printf("of which the digest of the text: %.2f ms (median of %d)\n", digest_ms, RUNS);
        std::printf("of which a new connection: %.2f ms (median of %d)\n", connect_ms, RUNS);
        std::printf("get_active_bookings alone: %.2f ms (median of %d)\n", text_only_ms, RUNS);
        // The target is only printed, not enforced: 36 ms against 20 ms shows 1.80 and the program
        // still returns 0. Only an exception makes it return 1.
        std::printf("ratio with the digest: %.2f, without: %.2f (target at most 1.5)\n", text_ms / select_ms,
            text_only_ms / select_ms);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
