#pragma once

#include "src/errors/base_errors.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelta::http
{

// Every request is bounded: connecting and the whole exchange.
struct Timeouts
{
    std::chrono::milliseconds connect { 5000 };
    std::chrono::milliseconds total { 15000 };
};

// The longest answer body read; a service that sends more is no service this client talks to.
inline constexpr qsizetype MAX_ANSWER_BYTES = 1024 * 1024;

struct Header
{
    QByteArray name;
    QByteArray value;
};

struct Response
{
    long status = 0;
    QByteArray reason; // reason phrase of the status line, empty when the server sent none
    QByteArray body;
    QString url; // the URL the request was sent to
};

// The exchange itself failed: invalid URL, no connection, name look-up, TLS, time-out, broken
// connection. The text is libcurl's description; it never holds a header value.
class RequestError : public Error
{
public:
    using Error::Error;
};

// A body that is not JSON.
class ParseError : public Error
{
public:
    using Error::Error;
};

// One POST on a connection of its own (nothing kept between requests, redirects not followed,
// TLS checks left on). Without a body the request carries "Content-Length: 0" and no content type;
// with one, "Content-Type: application/json". Only http and https URLs are accepted.
// Throws RequestError, also for an answer body longer than MAX_ANSWER_BYTES ("The answer from <url> is
// longer than 1048576 bytes"); any answer status is returned.
Response post(const QString& url, const std::vector<Header>& headers, const std::optional<QByteArray>& json_body,
    const Timeouts& timeouts);

// Status from 400 to 599.
bool is_error_status(long status);
// Status from 200 to 299.
bool is_success_status(long status);

// "404 Client Error: Not Found for url: http://..." for an error status; "302 Unexpected Answer: Found for
// url: ..." for any other status that is no success.
QString error_text(const Response& response);

// Decodes any JSON value (scalars at the top included), objects in the order sent. Throws ParseError.
nlohmann::ordered_json parse_json(const QByteArray& body);

} // namespace kelta::http
