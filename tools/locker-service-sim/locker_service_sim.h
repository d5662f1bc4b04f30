#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace kelta::sim
{

// Stand-in for the locker-opening service (legacy and REST forms) and the worker service's digest request,
// for running the kiosk without hardware and for end-to-end tests. Listens on 127.0.0.1 only.
struct SimConfig
{
    int port = 0; // 0: any free port
    int cells = 16; // cells 1..cells exist, all closed at start
    std::optional<std::string> api_key; // when set, every REST request must carry it in X-API-KEY
    std::string legacy_path = "/open";
    std::optional<std::string> bookings_hash; // answered by the digest request; none: "{}"
    std::chrono::milliseconds auto_close { 0 }; // an opened door closes by itself after this; 0: stays open
    bool log_requests = true; // one line per request on standard output
    // Each line starts with "@<microseconds since the epoch> ", the wall-clock moment the request was read, so
    // that a benchmark compares it with the kiosk's own log stamps rather than with when it read the line.
    bool stamp_requests = false;
};

// An answer forced on the requests of one path ("*": every path), for failure and time-out runs.
struct Fault
{
    std::string path = "*";
    int status = 0; // 0: answer normally after the delay
    std::string body;
    std::chrono::milliseconds delay { 0 };
    int times = -1; // requests it applies to; -1: until cleared
};

class LockerServiceSim
{
public:
    explicit LockerServiceSim(SimConfig config);
    ~LockerServiceSim();
    LockerServiceSim(const LockerServiceSim&) = delete;
    LockerServiceSim& operator=(const LockerServiceSim&) = delete;

    // Binds 127.0.0.1; throws std::runtime_error when the port is taken.
    void bind();
    int port() const { return m_port; }
    std::string base_url() const;

    void run(); // serves until stop()
    void start(); // serves on a thread of its own; returns once it takes requests
    void stop();

    void add_fault(const Fault& fault);
    void clear_faults();
    void set_open(int cell, bool open);
    // Cell number -> "OPENED" or "CLOSED".
    std::map<int, std::string> states() const;

private:
    void install_routes();
    bool apply_fault(const httplib::Request& req, httplib::Response& res);
    bool check_api_key(const httplib::Request& req, httplib::Response& res, std::string& note) const;
    void open_by_request(const httplib::Request& req, httplib::Response& res, std::string& note);
    void log_line(const httplib::Request& req, const httplib::Response& res, const std::string& note) const;

    SimConfig m_config;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<int, std::optional<std::chrono::steady_clock::time_point>> m_opened; // cell -> opened at
    std::vector<Fault> m_faults;
};

} // namespace kelta::sim
