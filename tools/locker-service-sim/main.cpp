// locker-service-sim: serves the locker-opening service (legacy and REST forms) and the worker service's
// digest request on 127.0.0.1, with cell states kept in memory. Never part of the kiosk program.

#include "tools/locker-service-sim/locker_service_sim.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace
{

// Printed on standard output for --help and on standard error after a bad option. The defaults it
// quotes are plain text: 8089 and 3000 repeat what main sets, 16 and /open what SimConfig sets, so
// a change there needs one here.
const char* const kUsage = R"(Usage: locker-service-sim [options]
  --port N           port on 127.0.0.1 (default 8089)
  --cells N          cells 1..N exist (default 16)
  --legacy-path P    path of the legacy opening request (default /open)
  --bookings-hash H  digest answered to /api/v1/lockersystems/<id>/data-hash (default: none, "{}")
  --auto-close-ms N  an opened door closes by itself after N ms (default 3000, 0: never)
  --quiet            no line per request
  --stamps           each request line starts with "@<microseconds since the epoch> ", when it was read
The REST requests must carry X-API-KEY when STOVANE_LOCKER_PILOT_API_KEY is set in the environment.
Control: GET /sim/cells, POST /sim/cells/<n>/open|close,
         POST /sim/faults {"path": "/activity-open/booking", "status": 503, "body": "...", "delay_ms": 0, "times": 1},
         DELETE /sim/faults.
Kiosk settings: LOCKERS_URL=http://127.0.0.1:<port>/open STOVANE_LOCKER_PILOT_URL=http://127.0.0.1:<port>
                STOVANE_WORKER_URL=http://127.0.0.1:<port>
)";

// Accepts a value only when strtol reads it to its last character: "12x" stops at the x and is
// refused. An overflowing number comes back from strtol as the limit of long, which the range test
// refuses too. The upper bound also keeps the cast to int lossless.
int to_int(const std::string& option, const char* value)
{
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (*value == '\0' || *end != '\0' || n < 0 || n > 1000000) {
        throw std::invalid_argument(option + " needs a whole number, not '" + value + "'");
    }
    return static_cast<int>(n);
}

} // namespace

int main(int argc, char** argv)
{
    kelta::sim::SimConfig config;
    // These replace SimConfig's own defaults (any free port, doors that stay open) and are set
    // before the loop so that an option can still override them.
    config.port = 8089;
    config.auto_close = std::chrono::milliseconds(3000);
    // A variable set to an empty text counts as unset, so the REST requests are then served
    // without a key check.
    if (const char* key = std::getenv("STOVANE_LOCKER_PILOT_API_KEY"); key && *key) {
        config.api_key = std::string(key);
    }
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--help" || option == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            }
            if (option == "--quiet") {
                config.log_requests = false;
                continue;
            }
            if (option == "--stamps") {
                config.stamp_requests = true;
                continue;
            }
            // The options without a value have already continued, so the last argument reaching
            // this test is either a known option lacking its value or an unknown one; the message
            // covers both.
            if (i + 1 >= argc) {
                throw std::invalid_argument(option + " needs a value, or is unknown");
            }
            // The next argument is taken whatever it looks like: in "--port --quiet", "--quiet"
            // becomes the port's value and to_int refuses it.
            const char* value = argv[++i];
            if (option == "--port") {
                config.port = to_int(option, value);
            } else if (option == "--cells") {
                config.cells = to_int(option, value);
            } else if (option == "--legacy-path") {
                config.legacy_path = value;
            } else if (option == "--bookings-hash") {
                config.bookings_hash = std::string(value);
            } else if (option == "--auto-close-ms") {
                config.auto_close = std::chrono::milliseconds(to_int(option, value));
            } else {
                throw std::invalid_argument("unknown option " + option);
            }
        }
        kelta::sim::LockerServiceSim sim(config);
        // Binding comes before the announcement: a taken port throws before anything is printed,
        // and with --port 0 the port is not chosen until here.
        sim.bind();
        std::printf("locker-service-sim listening on %s (%d cells, API key %s)\n", sim.base_url().c_str(), config.cells,
            config.api_key ? "required" : "not checked");
        // run() blocks, and standard output is usually buffered in full when piped, so without the
        // flush a script waiting for this line might not see it.
        std::fflush(stdout);
        sim.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "locker-service-sim: %s\n%s", e.what(), kUsage);
        return 2;
    }
    return 0;
}
