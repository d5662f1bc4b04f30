#pragma once

#include <chrono>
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

    // Stops listening; later connections are refused.
    void stop();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, ScriptedResponse> m_routes;
    std::vector<RecordedRequest> m_requests;
};

} // namespace kelta::test
