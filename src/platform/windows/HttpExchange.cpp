// SPDX-License-Identifier: GPL-3.0-or-later
// One GET from an effect server on Windows, through WinHTTP: the system's TLS (Schannel)
// verifies the server's certificate against the Windows certificate store and its host
// name, and sends the server name (SNI). Redirects are not followed. The reply is handed on
// as header and body bytes, for the same reply handling as everywhere.
#include "presets/HttpExchange.h"

#include "presets/HttpReply.h"

#include <juce_core/juce_core.h>

#include <windows.h>

#include <winhttp.h>

namespace
{
// Fetches one path from an effect server over HTTPS and gives a reply only when it arrived whole.
// `run` opens the session, connection and request; `exchange` applies the settings, sends, and
// joins header and body into one text, which HttpReply then takes apart. Session and connection
// are closed by their wrapper when `run` returns. The request is closed by `run` itself or, when a
// cancel is given, through HttpCancel, so that another thread can end a blocked call.
class Internet
{
public:
    explicit Internet (HINTERNET h = nullptr) : handle (h) {}
    ~Internet()
    {
        if (handle != nullptr)
            ::WinHttpCloseHandle (handle);
    }
    // A copy would close the same handle a second time.
    Internet (const Internet&) = delete;
    Internet& operator= (const Internet&) = delete;
    HINTERNET get() const { return handle; }

private:
    HINTERNET handle;
};

std::wstring wide (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str()).toWideCharPointer();
}

// The request's header lines after "Host", exactly as on every other system.
std::wstring requestHeaders (const std::string& path, const std::string& host)
{
    const auto text = juce::String::fromUTF8 (HttpExchange::requestText (path, host).c_str());
    juce::StringArray lines;
    // The text is split at each CR and each LF, which leaves an empty piece between the two; those
    // are removed so that the indexes below count real lines.
    lines.addTokens (text, "\r\n", {});
    lines.removeEmptyStrings();
    juce::String headers;
    for (int i = 2; i < lines.size(); ++i)
        if (!lines[i].startsWithIgnoreCase ("User-Agent:"))
            headers << lines[i] << "\r\n";
    return headers.toWideCharPointer();
}

// Cut out of the same request text as the other headers, so the agent is defined in one place.
juce::String userAgent (const std::string& path, const std::string& host)
{
    const auto text = juce::String::fromUTF8 (HttpExchange::requestText (path, host).c_str());
    return text.fromFirstOccurrenceOf ("User-Agent: ", false, true).upToFirstOccurrenceOf ("\r\n", false, false);
}

// The reply's header as received, without the transfer coding WinHTTP has already undone.
std::optional<std::string> replyHeader (HINTERNET request)
{
    DWORD size = 0;
    ::WinHttpQueryHeaders (request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                           WINHTTP_NO_HEADER_INDEX);
    // The first query has no buffer and fails on purpose; it leaves the needed size in bytes, or 0
    // when there is no header to read.
    if (size == 0)
        return std::nullopt;
    // The size is in bytes, the string counts wide characters: 200 bytes make 100 characters, plus
    // one that stays zero as a terminator.
    std::wstring text (size / sizeof (wchar_t) + 1, L'\0');
    if (!::WinHttpQueryHeaders (request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, text.data(),
                                &size, WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    juce::StringArray lines;
    lines.addLines (juce::String (text.c_str()));
    // This also drops the blank line that ends the header; it is put back once the lines have been
    // filtered.
    lines.removeEmptyStrings();
    std::string header;
    for (const auto& line : lines)
        if (!line.startsWithIgnoreCase ("Transfer-Encoding:"))
            header += line.toStdString() + "\r\n";
    return header + "\r\n";
}

bool applySettings (HINTERNET session, HINTERNET request, const HttpTimeouts& timeouts)
{
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE;
    // Newer systems offer TLS 1.3 too; where they do not, the option is refused and 1.2 stays.
    DWORD withNewer = protocols | 0x00002000; // WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
    if (!::WinHttpSetOption (session, WINHTTP_OPTION_SECURE_PROTOCOLS, &withNewer, sizeof (withNewer)))
        ::WinHttpSetOption (session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof (protocols));
    // Unlike the newer TLS version, these are required: if either call fails, nothing is sent. The
    // four times are for name lookup, connecting, sending and receiving, in that order.
    return ::WinHttpSetOption (request, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof (noRedirects)) &&
           ::WinHttpSetTimeouts (request, timeouts.connectMs, timeouts.connectMs, timeouts.readMs, timeouts.readMs);
}

// The body, read until its end within the exchange's bound and the size cap.
std::optional<std::string> readBody (HINTERNET request, const HttpTimeouts& timeouts, std::size_t headerSize,
                                     juce::uint32 started)
{
    std::string body;
    char buffer[4096];
    for (;;)
    {
        // Unsigned subtraction stays right when the counter wraps: started at 4294967290 and now
        // at 10 gives 16 ms. The check runs between reads, so a read already under way can pass
        // the bound by its own timeout.
        if (juce::Time::getMillisecondCounter() - started > static_cast<juce::uint32> (timeouts.totalMs))
            return std::nullopt;
        DWORD got = 0;
        if (!::WinHttpReadData (request, buffer, sizeof (buffer), &got))
            return std::nullopt;
        // A successful read of 0 bytes marks the end of the body.
        if (got == 0)
            return body;
        // Tested before appending, so the text never grows past the cap. The header counts too:
        // with a cap of 1000 and a header of 200, the body may have 800 bytes.
        if (headerSize + body.size() + got > timeouts.maxReplyBytes)
            return std::nullopt;
        body.append (buffer, got);
    }
}

std::optional<std::string> exchange (HINTERNET session, HINTERNET request, const std::string& path,
                                     const std::string& host, const HttpTimeouts& timeouts)
{
    if (!applySettings (session, request, timeouts))
        return std::nullopt;
    const auto headers = requestHeaders (path, host);
    // The clock starts before sending, so time spent connecting and waiting for the header is
    // taken from the body's share of the total.
    const auto started = juce::Time::getMillisecondCounter();
    // The header length is given in characters, not bytes.
    if (!::WinHttpSendRequest (request, headers.c_str(), static_cast<DWORD> (headers.size()), WINHTTP_NO_REQUEST_DATA,
                               0, 0, 0) ||
        !::WinHttpReceiveResponse (request, nullptr))
        return std::nullopt;
    const auto header = replyHeader (request);
    if (!header)
        return std::nullopt;
    const auto body = readBody (request, timeouts, header->size(), started);
    if (!body)
        return std::nullopt;
    return *header + *body;
}
} // namespace

std::optional<HttpReply> HttpExchange::run (const EffectServer& server, const std::string& path,
                                            const HttpTimeouts& timeouts, HttpCancel* cancel)
{
    const auto agent = userAgent (path, server.host);
    const Internet session (::WinHttpOpen (agent.toWideCharPointer(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (session.get() == nullptr)
        return std::nullopt;
    ::WinHttpSetTimeouts (session.get(), timeouts.connectMs, timeouts.connectMs, timeouts.readMs, timeouts.readMs);
    const Internet connection (
        ::WinHttpConnect (session.get(), wide (server.host).c_str(), static_cast<INTERNET_PORT> (server.port), 0));
    if (connection.get() == nullptr)
        return std::nullopt;
    // Kept as a bare handle, since who closes it depends on whether a cancel is given. The secure
    // flag is what makes the connection use TLS.
    const HINTERNET request =
        ::WinHttpOpenRequest (connection.get(), L"GET", wide (path).c_str(), nullptr, WINHTTP_NO_REFERER,
                              WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    if (request == nullptr)
        return std::nullopt;

    std::optional<std::string> reply;
    if (cancel == nullptr)
    {
        reply = exchange (session.get(), request, path, server.host, timeouts);
        ::WinHttpCloseHandle (request);
    }
    else
    {
        // The request handle is the cancel's from here on.
        const HttpCancel::Connection cancellable (cancel, reinterpret_cast<std::intptr_t> (request));
        // The cancel came before the handle was registered. The constructor above has then closed
        // the request, so it must not be used or closed here.
        if (cancellable.cancelled())
            return std::nullopt;
        // At the end of this block the destructor closes the request, unless a cancel has done so
        // already; a cancel during the exchange makes the blocked call fail and leaves reply
        // empty.
        reply = exchange (session.get(), request, path, server.host, timeouts);
    }
    if (!reply)
        return std::nullopt;
    HttpReply whole (std::move (*reply));
    // A reply that fails the framing check is treated like a failed fetch, so callers do not get
    // part of an answer.
    if (!whole.isFramedWhole())
        return std::nullopt;
    return whole;
}
