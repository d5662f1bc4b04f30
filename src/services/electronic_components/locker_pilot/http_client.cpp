/*
 * Sends one blocking POST through libcurl and returns status, reason, body and URL, whatever the
 * HTTP status is. The URL and headers are checked before anything is sent, then two callbacks fill
 * an exchange record on the caller's stack while the transfer runs. Failures of the transfer
 * itself become RequestError; judging the status, wording an error and parsing the body as JSON
 * are separate steps left to the caller.
 */
#include "src/services/electronic_components/locker_pilot/http_client.h"

#include "src/utils/json_reader.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kelta::http
{

namespace
{

struct Exchange
{
    QByteArray body;
    QByteArray reason;
    bool too_long = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    // The space left is computed by subtraction, which cannot go negative because the body grows
    // only after passing this test. An answer of exactly MAX_ANSWER_BYTES is still accepted.
    if (bytes > size_t(MAX_ANSWER_BYTES - exchange->body.size())) {
        // Returning less than was given ends the transfer.
        exchange->too_long = true;
        return 0;
    }
    exchange->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Keeps the reason phrase of the last status line (an interim "100 Continue" is replaced by the final one).
size_t on_header(char* data, size_t size, size_t count, void* user)
{
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 404 Not Found": everything after the status code.
        const qsizetype code_start = line.indexOf(' ');
        // In that example the first space is at 8 and the second at 12, so the reason starts at
        // 13. A line without a second space, such as "HTTP/2 200", gives an empty reason and also
        // clears an earlier one.
        const qsizetype reason_start = code_start < 0 ? -1 : line.indexOf(' ', code_start + 1);
        static_cast<Exchange*>(user)->reason = reason_start < 0 ? QByteArray() : line.mid(reason_start + 1);
    }
    // libcurl takes any other count as a failure and aborts the transfer, so lines of no interest
    // are reported as handled too.
    return size * count;
}

void global_init()
{
    // libcurl's global setup must be done before handles are used, and the flag makes it run once
    // even when several threads post at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool has_http_scheme(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A line break would end the header early and start another one, and a NUL would cut the text,
// since libcurl reads it as a C string.
bool is_clean_header_text(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

void append_header(HeaderList& list, const QByteArray& line)
{
    // libcurl copies the line, so a temporary may be passed. On failure it returns null and leaves
    // the old list alone, which `list` still owns and frees.
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (!grown) {
        throw RequestError(QStringLiteral("Out of memory while building the request headers"));
    }
    // The grown list contains the old nodes, so ownership is given up first; resetting directly
    // would free the nodes just extended.
    list.release();
    list.reset(grown);
}

} // namespace

Response post(const QString& url, const std::vector<Header>& headers, const std::optional<QByteArray>& json_body,
    const Timeouts& timeouts)
{
    if (!has_http_scheme(url)) {
        throw RequestError(QStringLiteral("Invalid URL '%1': no http:// or https:// scheme").arg(url));
    }
    global_init();
    EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        throw RequestError(QStringLiteral("Cannot start an HTTP request"));
    }

    HeaderList list(nullptr, &curl_slist_free_all);
    for (const Header& header : headers) {
        if (!is_clean_header_text(header.name) || !is_clean_header_text(header.value)) {
            // The value may be a secret: name the header only.
            throw RequestError(QStringLiteral("Invalid header %1: line break or NUL in its text")
                                   .arg(QString::fromLatin1(header.name)));
        }
        // "Name;" is libcurl's form for a header sent with an empty value.
        append_header(list, header.value.isEmpty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // A name with a colon and no value removes a header that libcurl would add itself: here the
    // form content type it gives to a POST, and below the "Expect: 100-continue" that can delay a
    // larger body.
    append_header(list, json_body ? QByteArray("Content-Type: application/json") : QByteArray("Content-Type:"));
    append_header(list, "Expect:");

    const QByteArray url_bytes = url.toUtf8();
    // libcurl keeps only a pointer to the body, and to the header list, the exchange and the error
    // buffer, so these must live until the transfer has ended. Without a JSON body an empty one is
    // posted.
    const QByteArray body = json_body.value_or(QByteArray());
    Exchange exchange;
    char error_buffer[CURL_ERROR_SIZE] = {};

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url_bytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    // The explicit size keeps libcurl from measuring the body as a C string, which would stop at a
    // NUL.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
    // Keeps libcurl from using signals for its timeouts, which do not mix with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);

    const CURLcode code = curl_easy_perform(h);
    // Tested before the result code, because the refused write also makes the transfer fail and
    // would otherwise be reported as a general write error.
    if (exchange.too_long) {
        throw RequestError(QStringLiteral("The answer from %1 is longer than %2 bytes").arg(url).arg(MAX_ANSWER_BYTES));
    }
    // A status such as 404 is not a failure here: the transfer succeeded, and the response goes
    // back to the caller.
    if (code != CURLE_OK) {
        const QString detail
            = error_buffer[0] ? QString::fromUtf8(error_buffer) : QString::fromUtf8(curl_easy_strerror(code));
        throw RequestError(detail);
    }
    Response response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.reason = exchange.reason;
    response.body = exchange.body;
    response.url = url;
    return response;
}

bool is_error_status(long status)
{
    return status >= 400 && status <= 599;
}

bool is_success_status(long status)
{
    return status >= 200 && status <= 299;
}

QString error_text(const Response& response)
{
    // The first wording remains for statuses outside 400 to 599, such as a 302, which is returned
    // as it comes because redirects are not followed. A 404 reads "404 Client Error: Not Found for
    // url: " and then the URL.
    QString kind = QStringLiteral(" Unexpected Answer: ");
    if (response.status >= 400 && response.status <= 499) {
        kind = QStringLiteral(" Client Error: ");
    } else if (response.status >= 500 && response.status <= 599) {
        kind = QStringLiteral(" Server Error: ");
    }
    return QString::number(response.status) + kind + QString::fromLatin1(response.reason) + QStringLiteral(" for url: ")
        + response.url;
}

nlohmann::ordered_json parse_json(const QByteArray& body)
{
    try {
        // The namespace is needed: an unqualified call would pick this very function and recurse.
        // The parser's error is turned into ParseError, this module's own kind.
        return kelta::parse_json(body);
    } catch (const JsonError& e) {
        throw ParseError(e.message());
    }
}

} // namespace kelta::http
