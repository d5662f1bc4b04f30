/*
 * Serves scripted HTTP answers to tests and lets a test act while a request is waiting for its
 * answer. Handlers run on the server's threads, and one mutex guards the routes, the recorded
 * requests and the gate they share with the test. A handler records its request, waits for the
 * gate to open, and only then looks up the answer. AtRequest closes that gate, waits on its own
 * thread for a new request, runs its action and opens the gate again.
 */
#include "tests/support/http_peer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kelta::test
{

namespace
{

bool iequals(const std::string& a, const std::string& b)
{
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep negative char values away from std::tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (iequals(key, name)) {
            return value;
        }
    }
    return {};
}

HttpPeer::HttpPeer()
    : m_server(std::make_unique<httplib::Server>())
{
    // Handlers for every path, not a pre-routing handler: httplib reads the request body only for a
    // request that reaches a route.
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        const auto q = req.target.find('?');
        // The target "/a?x=1" gives "x=1"; one without a question mark gives an empty query.
        rec.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto& [key, value] : req.headers) {
            rec.headers.emplace(key, value);
        }
        rec.body = req.body;
        ScriptedResponse answer { 404, "", "text/plain", std::chrono::milliseconds(0) };
        {
            std::unique_lock lock(m_mutex);
            // Recording comes before the wait, so a held request is already visible to requests()
            // and wakes wait_for_requests().
            m_requests.push_back(std::move(rec));
            m_changed.notify_all();
            // The wait gives up the mutex, so respond() can still script or replace the answer of
            // a held request; the route is looked up afterwards.
            m_changed.wait(lock, [this] { return !m_held; });
            auto it = m_routes.find({ req.method, req.path });
            if (it != m_routes.end()) {
                answer = it->second;
            }
        }
        // The delay runs outside the lock, so a slow answer does not block other requests or the
        // test's own calls.
        if (answer.delay.count() > 0) {
            std::this_thread::sleep_for(answer.delay);
        }
        res.status = answer.status;
        res.set_content(answer.body, answer.content_type.c_str());
    };
    const std::string any_path = ".*";
    m_server->Get(any_path, handle);
    m_server->Post(any_path, handle);
    m_server->Put(any_path, handle);
    m_server->Patch(any_path, handle);
    m_server->Delete(any_path, handle);
    m_server->Options(any_path, handle);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("HttpPeer: cannot bind 127.0.0.1");
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Bounded wait for the listening thread to take requests.
    for (int i = 0; i < 500 && !m_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

HttpPeer::~HttpPeer()
{
    stop();
}

std::string HttpPeer::base_url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void HttpPeer::respond(const std::string& method, const std::string& path, ScriptedResponse response)
{
    std::lock_guard lock(m_mutex);
    m_routes[{ method, path }] = std::move(response);
}

std::vector<RecordedRequest> HttpPeer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void HttpPeer::clear_requests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void HttpPeer::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void HttpPeer::release()
{
    std::lock_guard lock(m_mutex);
    m_held = false;
    m_changed.notify_all();
}

bool HttpPeer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // An open gate also ends the wait, so without hold() this returns at once with whatever has
    // been recorded. The count is checked again below because the gate or the timeout may have
    // ended the wait early.
    m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count || !m_held; });
    return m_requests.size() >= count;
}

void HttpPeer::stop()
{
    // A handler still held at the gate would never finish, and the join below would wait for it
    // forever.
    release();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

AtRequest::AtRequest(HttpPeer& peer, std::function<void()> action, std::chrono::milliseconds timeout)
    : m_peer(peer)
{
    m_peer.hold();
    // Requests recorded earlier do not set off the action: with three on record, it waits for the
    // fourth.
    const std::size_t before = m_peer.requests().size();
    m_thread = std::thread([this, action = std::move(action), timeout, before] {
        if (m_peer.wait_for_requests(before + 1, timeout)) {
            try {
                action();
                m_ran = true;
            } catch (const std::exception& e) {
                // An exception leaving the thread's function would end the whole process, so it
                // becomes a test failure and m_ran stays false.
                ADD_FAILURE() << "the action at the request failed: " << e.what();
            }
        }
        m_peer.release();
    });
}

AtRequest::~AtRequest()
{
    join();
}

void AtRequest::join()
{
    // A request that never came keeps the thread no longer than this: the released gate ends its wait.
    m_peer.release();
    // False after an earlier join(), so the destructor can call this again.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace kelta::test
