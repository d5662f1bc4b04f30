#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
}

namespace kelta::test
{

struct RecordedRequest
{
    std::string method;
    std::string path; // without the query
    std::string query; // raw, without "?"
    std::multimap<std::string, std::string> headers;
    std::string body;

    // First value of a header, matched without regard to case; empty when absent.
    std::string header(const std::string& name) const;
};

struct ScriptedResponse
{
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::chrono::milliseconds delay { 0 }; // for time-out tests; keep it short
};

// A real HTTP server on 127.0.0.1 and an ephemeral port, run on its own thread for one test.
// It records every request and answers what the test scripted for (method, path), else 404.
class HttpPeer
{
public:
    HttpPeer();
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    int port() const { return m_port; }
    std::string base_url() const; // "http://127.0.0.1:<port>"

    void respond(const std::string& method, const std::string& path, ScriptedResponse response);
    std::vector<RecordedRequest> requests() const;
    void clear_requests();

    // The gate of the answers: while held, each request is recorded as it arrives and its answer waits until
    // release(), so that a test can act between a request and its answer (the caller of the request blocks meanwhile,
    // so the test acts from another thread: see AtRequest). stop() releases too.
    void hold();
    void release();
    // Waits from another thread until `count` requests have been recorded, or the gate was released; false when
    // fewer have been recorded by then or by `timeout`.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Stops listening; later connections are refused.
    void stop();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, ScriptedResponse> m_routes;
    std::vector<RecordedRequest> m_requests;
    bool m_held = false;
    mutable std::condition_variable m_changed;
};

// Holds the peer's answers; once the first request arrives, runs `action` on a thread of its own and then lets the
// answer go. The request's sender waits for its answer meanwhile, so `action` happens after the request was sent and
// before the sender got its answer. A request that never comes within `timeout` runs nothing. Waits for the thread
// when it goes.
class AtRequest
{
public:
    AtRequest(HttpPeer& peer, std::function<void()> action,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
    ~AtRequest();
    AtRequest(const AtRequest&) = delete;
    AtRequest& operator=(const AtRequest&) = delete;

    // Whether the request came and `action` ran.
    bool ran() const { return m_ran; }
    // Lets the answers go, then waits for the thread: call it once the request's sender has its answer.
    void join();

private:
    HttpPeer& m_peer;
    std::atomic<bool> m_ran { false };
    std::thread m_thread;
};

} // namespace kelta::test
