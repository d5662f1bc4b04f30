#include "tools/locker-service-sim/locker_service_sim.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>

namespace kelta::sim
{

namespace
{

using Json = nlohmann::ordered_json;

// What the handler of the current request did, for its log line (handlers and logger share the thread).
thread_local std::string t_note;
// When the current request had been read.
thread_local std::chrono::system_clock::time_point t_received;

const char* const kJson = "application/json";

void answer(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(), kJson);
}

Json detail(const std::string& message)
{
    return Json { { "detail", Json { { "message", message } } } };
}

// Parsing without exceptions turns broken JSON into a discarded value. Arrays and plain values are
// refused too, since the callers look up members by name.
std::optional<Json> parse_object(const std::string& body)
{
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

LockerServiceSim::LockerServiceSim(SimConfig config)
    : m_config(std::move(config))
    , m_server(std::make_unique<httplib::Server>())
{
    // Cells are numbered from 1. An empty time means closed, and the keys put in here decide which
    // cells exist.
    for (int cell = 1; cell <= m_config.cells; ++cell) {
        m_opened[cell] = std::nullopt;
    }
    install_routes();
}

LockerServiceSim::~LockerServiceSim()
{
    stop();
}

void LockerServiceSim::bind()
{
    if (m_port > 0) {
        return;
    }
    if (m_config.port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
    } else if (m_server->bind_to_port("127.0.0.1", m_config.port)) {
        m_port = m_config.port;
    }
    // Catches both failures: bind_to_any_port gives a negative number, and a refused fixed port
    // leaves m_port as it was, not above 0.
    if (m_port <= 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(m_config.port));
    }
}

std::string LockerServiceSim::base_url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void LockerServiceSim::run()
{
    bind();
    m_server->listen_after_bind();
}

void LockerServiceSim::start()
{
    // Bound on the caller's thread, so a taken port throws here and base_url() is right once
    // start() returns.
    bind();
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    for (int i = 0; i < 1000 && !m_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void LockerServiceSim::stop()
{
    m_server->stop();
    // Not joinable after run() or once joined, so the destructor may call stop() again.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void LockerServiceSim::add_fault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void LockerServiceSim::clear_faults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void LockerServiceSim::set_open(int cell, bool open)
{
    std::lock_guard lock(m_mutex);
    auto it = m_opened.find(cell);
    if (it != m_opened.end()) {
        it->second = open ? std::optional(std::chrono::steady_clock::now()) : std::nullopt;
    }
}

std::map<int, std::string> LockerServiceSim::states() const
{
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    std::map<int, std::string> states;
    for (const auto& [cell, opened_at] : m_opened) {
        // Closing by itself is worked out at each reading, while m_opened keeps its time. With
        // auto_close at 5 s, a cell opened 4 s ago is OPENED and from 5 s on CLOSED; 0 turns this
        // off.
        const bool closed_by_itself
            = opened_at && m_config.auto_close.count() > 0 && now - *opened_at >= m_config.auto_close;
        states[cell] = opened_at && !closed_by_itself ? "OPENED" : "CLOSED";
    }
    return states;
}

// Returns true if the request has been answered here. The first matching fault in order of adding
// is used, and it is copied so that the delay can run without the lock and the entry may be
// erased.
bool LockerServiceSim::apply_fault(const httplib::Request& req, httplib::Response& res)
{
    std::optional<Fault> fault;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            if (it->path != "*" && it->path != req.path) {
                continue;
            }
            fault = *it;
            // Counts down to the last use: with times at 2, the first match leaves 1 and the
            // second removes the fault. A count that starts at 0 is not lowered, so that fault
            // stays until clear_faults().
            if (it->times > 0 && --it->times == 0) {
                m_faults.erase(it);
            }
            break;
        }
    }
    if (!fault) {
        return false;
    }
    if (fault->delay.count() > 0) {
        std::this_thread::sleep_for(fault->delay);
    }
    // A fault without a status only delays; the request then goes on to its normal handler.
    if (fault->status == 0) {
        return false;
    }
    res.status = fault->status;
    res.set_content(fault->body, kJson);
    t_note = "fault";
    return true;
}

// The key itself is never logged, only whether it matched.
bool LockerServiceSim::check_api_key(const httplib::Request& req, httplib::Response& res, std::string& note) const
{
    if (!m_config.api_key) {
        return true;
    }
    if (!req.has_header("X-API-KEY")) {
        note = "X-API-KEY missing";
    } else if (req.get_header_value("X-API-KEY") != *m_config.api_key) {
        note = "X-API-KEY wrong";
    } else {
        return true;
    }
    answer(res, 401, detail("Invalid API key"));
    return false;
}

void LockerServiceSim::open_by_request(const httplib::Request& req, httplib::Response& res, std::string& note)
{
    // The checks run in this order: key (401), body (422), cell (404). The cell is opened only
    // after all three have passed.
    if (!check_api_key(req, res, note)) {
        return;
    }
    const std::optional<Json> body = parse_object(req.body);
    // contains() comes before each [] because looking up a missing member in a const Json is
    // undefined.
    if (!body || !body->contains("cellnumber") || !(*body)["cellnumber"].is_number_integer()
        || !body->contains("action") || ((*body)["action"] != "checkout" && (*body)["action"] != "dropoff")) {
        answer(res, 422, detail("Expected a JSON object with an integer cellnumber and an action"));
        return;
    }
    const int cell = (*body)["cellnumber"].get<int>();
    // Read without the lock: the keys are set in the constructor and set_open() changes only the
    // times.
    if (!m_opened.contains(cell)) {
        answer(res, 404, detail("Lockercell " + std::to_string(cell) + " not found"));
        note = "cell " + std::to_string(cell) + " unknown";
        return;
    }
    set_open(cell, true);
    note = "cell " + std::to_string(cell) + " opened, " + (*body)["action"].get<std::string>();
    answer(res, 200, Json { { "message", "Lockercell opened" }, { "cellnumber", cell } });
}

void LockerServiceSim::log_line(
    const httplib::Request& req, const httplib::Response& res, const std::string& note) const
{
    if (!m_config.log_requests) {
        return;
    }
    std::string line = "[locker-service-sim] ";
    if (m_config.stamp_requests) {
        // The arrival time, not the time of printing, so a fault's delay does not shift it.
        const auto since_epoch
            = std::chrono::duration_cast<std::chrono::microseconds>(t_received.time_since_epoch()).count();
        line += "@" + std::to_string(since_epoch) + " ";
    }
    line += req.method + " " + req.path + " -> " + std::to_string(res.status);
    if (!note.empty()) {
        line += " (" + note + ")";
    }
    std::puts(line.c_str());
    // Output to a pipe or file is buffered in blocks; without the flush a reading process would
    // see the lines late.
    std::fflush(stdout);
}

void LockerServiceSim::install_routes()
{
    httplib::Server& s = *m_server;
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        t_received = std::chrono::system_clock::now();
        // A server thread can serve many requests, so the note of the one before has to go.
        t_note.clear();
        return apply_fault(req, res) ? httplib::Server::HandlerResponse::Handled
                                     : httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) { log_line(req, res, t_note); });

    // Legacy form: one POST per opening naming the cell.
    s.Post(m_config.legacy_path, [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<Json> body = parse_object(req.body);
        if (!body || !body->contains("locker-number") || !(*body)["locker-number"].is_number_integer()) {
            answer(res, 400, Json { { "status", "ERROR" }, { "message", "Expected {\"locker-number\": <integer>}" } });
            return;
        }
        const int cell = (*body)["locker-number"].get<int>();
        if (!m_opened.contains(cell)) {
            // Unlike the REST form with its 404, this form reports an unknown cell with status 200
            // and ERROR in the body.
            answer(res, 200, Json { { "status", "ERROR" }, { "message", "Unknown locker " + std::to_string(cell) } });
            t_note = "cell " + std::to_string(cell) + " unknown";
            return;
        }
        set_open(cell, true);
        t_note = "cell " + std::to_string(cell) + " opened";
        answer(res, 200, Json { { "status", "SUCCESS" } });
    });

    // REST form.
    s.Post("/lockercells/all-states", [this](const httplib::Request& req, httplib::Response& res) {
        if (!check_api_key(req, res, t_note)) {
            return;
        }
        // Starts as an object, so that having no cells gives {} and not null.
        Json states = Json::object();
        for (const auto& [cell, state] : this->states()) {
            states[std::to_string(cell)] = state;
        }
        answer(res, 200, Json { { "message", "Lockercells states" }, { "states", states } });
    });
    for (const char* path : { "/activity-open/booking", "/activity-open/booking-qelm", "/activity-open/code-admin",
             "/activity-open/identifier" }) {
        s.Post(
            path, [this](const httplib::Request& req, httplib::Response& res) { open_by_request(req, res, t_note); });
    }

    // Worker service: the bookings digest.
    s.Post(R"(/api/v1/lockersystems/(\d+)/data-hash)", [this](const httplib::Request&, httplib::Response& res) {
        // The number in the path is not looked at: each locker system gets the configured digest,
        // or {} if there is none.
        answer(
            res, 200, m_config.bookings_hash ? Json { { "bookings_hash", *m_config.bookings_hash } } : Json::object());
    });

    // Control of the simulator itself.
    s.Get("/sim/cells", [this](const httplib::Request&, httplib::Response& res) {
        Json states = Json::object();
        for (const auto& [cell, state] : this->states()) {
            states[std::to_string(cell)] = state;
        }
        answer(res, 200, states);
    });
    s.Post(R"(/sim/cells/(\d+)/(open|close))", [this](const httplib::Request& req, httplib::Response& res) {
        set_open(std::stoi(req.matches[1].str()), req.matches[2].str() == "open");
        answer(res, 200, Json::object());
    });
    s.Post("/sim/faults", [this](const httplib::Request& req, httplib::Response& res) {
        const std::optional<Json> body = parse_object(req.body);
        if (!body) {
            answer(res, 400, detail("Expected a JSON object"));
            return;
        }
        // Members left out keep Fault's own defaults. For example, a path with status 503 and
        // times 2 answers the next two requests to that path with 503, and the third reaches its
        // handler if no other fault matches.
        Fault fault;
        fault.path = body->value("path", fault.path);
        fault.status = body->value("status", fault.status);
        fault.body = body->value("body", fault.body);
        fault.delay = std::chrono::milliseconds(body->value("delay_ms", 0));
        fault.times = body->value("times", fault.times);
        add_fault(fault);
        answer(res, 200, Json::object());
    });
    s.Delete("/sim/faults", [this](const httplib::Request&, httplib::Response& res) {
        clear_faults();
        answer(res, 200, Json::object());
    });
}

} // namespace kelta::sim
