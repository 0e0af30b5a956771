/*
 * Runs a blocking HTTP request through libcurl's multi interface, so that another thread can
 * interrupt the wait. Get and Post only fill in a request; Send validates it, opens the library,
 * sets up a transfer and drives it until it finishes, fails or is cancelled. Meanwhile libcurl
 * calls ReadHeader and WriteBody, which leave what they learn in two sinks on Send's stack. Send
 * then weighs libcurl's result code against those sinks to build the response. Requests share only
 * the library, its one-time initialisation and a cancel token the caller may pass to several.
 */
#include "platform/services/HttpClient.h"

#include "platform/core/BuildInfo.h"

#include "platform/services/CurlLibrary.h"
#include "platform/services/Url.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

// Send opens the library before a transfer starts, and the callers below run only inside one.
const CurlLibrary& Curl() {
    std::string unused;
    return *CurlLibrary::Get(unused);
}

// Global initialisation must come before the first handle is made. The once_flag lets several
// threads send their first request together: one initialises, the others wait for it to finish.
void GlobalInit(const CurlLibrary& curl) {
    static std::once_flag once;
    std::call_once(once, [&] { curl.global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters free through the opened library's own functions, so each early return in Send
// releases what was created up to then.
struct EasyDeleter {
    void operator()(CURL* c) const { Curl().easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { Curl().multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

// Collects the body up to max bytes. The overflow flag lets KindOf tell a body over the cap from
// other write errors, since libcurl reports both with the same code.
struct BodySink {
    std::string body;
    std::size_t max = 0;
    bool overflow = false;
};

// What the header callback learns of each answer as it arrives (a redirect's answer comes before the last).
struct HeaderSink {
    long status = 0;
    bool location = false;
    std::optional<long> retryAfter;
    // Stop once the final answer's headers are in.
    bool stopAtBody = false;
    // Set when redirects are followed, so that a 3xx answer with a Location is not taken for the
    // final one.
    bool following = false;
    bool stopped = false;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Header lines arrive with their CRLF still attached, so line ends are trimmed here along with
    // blanks.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Compares without regard to case, since HTTP header names have none. The length check comes first
// so that the colon's position is known to lie inside the line.
bool NameIs(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Delta seconds, or an HTTP date turned into seconds from now.
std::optional<long> RetryAfter(std::string_view value) {
    if (value.empty()) return std::nullopt;
    // Only digits count as seconds, so "120" gives 120, while "-5" goes on to the date parser.
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long seconds = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // A number of seconds too large for a long is still a valid wish to wait, so it becomes
        // the longest wait rather than none.
        if (r.ec == std::errc::result_out_of_range) return std::numeric_limits<long>::max();
        return seconds;
    }
    // getdate wants a terminated string, which a string_view does not promise, hence the copy. It
    // answers -1 for text it cannot read as a date.
    std::time_t when = Curl().getdate(std::string(value).c_str(), nullptr);
    if (when < 0) return std::nullopt;
    return std::max<long>(0, static_cast<long>(when - std::time(nullptr)));
}

// Called by libcurl once per complete header line, status lines and the closing blank line
// included. Returning anything but the number of bytes received aborts the transfer, which is how
// the stop below works.
std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<HeaderSink*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer: what the last one said no longer counts.
        std::size_t space = line.find(' ');
        // Takes the number after the first space: "HTTP/1.1 302 Found" gives 302. The status stays
        // 0 when there is no space or no number.
        long status = 0;
        if (space != std::string_view::npos)
            std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
        *sink = HeaderSink{status, false, std::nullopt, sink->stopAtBody, sink->following, false};
    } else if (NameIs(line, "location")) {
        // The 9 skips "location" and its colon. An empty value does not count, as there would be
        // nowhere to go.
        sink->location = !Trim(line.substr(9)).empty();
    } else if (NameIs(line, "retry-after")) {
        sink->retryAfter = RetryAfter(Trim(line.substr(12)));
    } else if (Trim(line).empty() && sink->stopAtBody) {
        // A blank line ends the headers of one answer. A 1xx answer is followed by another, and so
        // is a redirect that libcurl will follow; stopping at either would report the wrong
        // status.
        const bool interim = sink->status >= 100 && sink->status < 200;
        const bool redirected = sink->following && sink->status >= 300 && sink->status < 400 && sink->location;
        if (!interim && !redirected) {
            sink->stopped = true;
            return 0; // ends the transfer with a write error, told apart by `stopped`
        }
    }
    return n;
}

// Appends a piece of the body, or refuses it whole if it would pass the cap. With a cap of 10 and
// 6 bytes held, 4 more are taken and 5 are refused. This also covers answers that declare no
// length, which the size option in Send cannot judge beforehand.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    std::size_t n = size * count;
    if (sink->body.size() + n > sink->max) {
        sink->overflow = true;
        return 0; // makes curl stop with a write error
    }
    sink->body.append(data, n);
    return n;
}

// Header lines are sent as given, so a line break inside one would end it early and turn the rest
// into a further header.
bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

HttpResponse Failure(HttpError kind, std::string text) {
    HttpResponse r;
    r.errorKind = kind;
    r.error = std::move(text);
    return r;
}

// Groups libcurl's codes into the kinds callers tell apart; codes not listed become Other. The
// overflow flag matters only for a write error, because WriteBody's refusal arrives under that
// code.
HttpError KindOf(CURLcode code, bool overflow) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_COULDNT_CONNECT: return HttpError::Connect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::Resolve;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED: return HttpError::Tls;
    case CURLE_TOO_MANY_REDIRECTS: return HttpError::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::ProtocolRefused;
    // Comes from the declared-length check, before WriteBody has seen anything, so the overflow
    // flag is not needed here.
    case CURLE_FILESIZE_EXCEEDED: return HttpError::TooLarge;
    case CURLE_WRITE_ERROR: return overflow ? HttpError::TooLarge : HttpError::Other;
    case CURLE_URL_MALFORMAT: return HttpError::InvalidRequest;
    default: return HttpError::Other;
    }
}

} // namespace

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None: return "none";
    case HttpError::InvalidRequest: return "invalid request";
    case HttpError::Connect: return "connect";
    case HttpError::Resolve: return "unknown host";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "too large";
    case HttpError::TooManyRedirects: return "too many redirects";
    case HttpError::ProtocolRefused: return "protocol refused";
    case HttpError::Tls: return "TLS";
    case HttpError::Status: return "status";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::Other: return "other";
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers that
    // warn about unhandled enumerators will point here when one is added.
    return "other";
}

// A failure here is dropped without harm, because Send asks for the library again and reports the
// reason itself.
void HttpClient::OpenLibrary() {
    std::string unused; // a request made later says what is missing
    CurlLibrary::Get(unused);
}

HttpResponse HttpClient::Get(const std::string& url, const HttpOptions& options) {
    HttpRequest request;
    request.url = url;
    return Send(request, options);
}

HttpResponse HttpClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                              const HttpOptions& options) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    request.contentType = contentType;
    return Send(request, options);
}

namespace {
// Sockets are close-on-exec, so a program the game starts meanwhile (the URL opener) does not inherit them.
curl_socket_t OpenCloseOnExecSocket(void*, curlsocktype, curl_sockaddr* address) {
    // Setting the flag in the socket call itself leaves no moment in which another thread could
    // start a program between creating the socket and marking it. A failure returns -1, which is
    // libcurl's value for a bad socket.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}
} // namespace

HttpResponse HttpClient::Send(const HttpRequest& request, const HttpOptions& options) {
    // These checks run before the library is touched, so a bad request or one already cancelled
    // costs nothing and returns a plain reason.
    if (!Url::IsHttp(request.url)) return Failure(HttpError::InvalidRequest, "not an http or https address");
    if (request.method != "GET" && request.method != "POST")
        return Failure(HttpError::InvalidRequest, "unsupported method " + request.method);
    if (HasLineBreak(request.contentType)) return Failure(HttpError::InvalidRequest, "line break in content type");
    for (const auto& h : options.headers)
        if (HasLineBreak(h)) return Failure(HttpError::InvalidRequest, "line break in a header");
    if (options.cancel && options.cancel->cancelled()) return Failure(HttpError::Cancelled, "cancelled");

    std::string noLibrary;
    const CurlLibrary* curl = CurlLibrary::Get(noLibrary);
    if (!curl) return Failure(HttpError::Other, noLibrary);
    GlobalInit(*curl);
    std::unique_ptr<CURL, EasyDeleter> easy(curl->easy_init());
    // Declared after the easy handle and so destroyed before it. On the normal path the two have
    // been separated by then.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl->multi_init());
    if (!easy || !multi) return Failure(HttpError::Other, "cannot create a transfer");
    CURL* e = easy.get();

    BodySink sink;
    sink.max = options.maxBodyBytes;
    HeaderSink answer;
    answer.stopAtBody = !options.readBody;
    answer.following = options.maxRedirects > 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto addHeader = [&](const std::string& line) {
        // Appending to an empty list creates its head; otherwise the same head comes back. The old
        // pointer must therefore be released before the reset, or the reset would free the list
        // just extended. A null result leaves the old list intact and still owned.
        curl_slist* next = curl->slist_append(headers.get(), line.c_str());
        if (next != nullptr) {
            (void)headers.release();
            headers.reset(next);
        }
    };
    for (const auto& h : options.headers) addHeader(h);

    const std::string userAgent = std::string("housemouse/") + BuildInfo::Version();
    curl->easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Without this, libcurl may use signals to time out name lookups, which does not suit a
    // program with several threads.
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenCloseOnExecSocket);
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A document asked for over https must not be handed over in the clear by a redirect.
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, Url::IsHttps(request.url) ? "https" : "http,https");
    // With no redirects allowed, following is switched off altogether, so the 3xx answer itself
    // comes back as a Status failure rather than as TooManyRedirects.
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // A declared length over the cap stops the transfer before any of the body is read (a body not read at
    // all has no cap).
    if (options.readBody && options.maxBodyBytes <= static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))
        curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, &sink);
    curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl->easy_setopt(e, CURLOPT_HEADERDATA, &answer);
    if (!options.caFile.empty()) curl->easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl->easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str());
    if (request.method == "POST") {
        curl->easy_setopt(e, CURLOPT_POST, 1L);
        // Must be set before COPYPOSTFIELDS, which copies that many bytes. Without a size libcurl
        // would measure the body up to its first NUL and cut off binary data.
        curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        // libcurl turns a POST into a GET on 301/302/303; a GET answered 2xx would count as delivered.
        curl->easy_setopt(e, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        if (!request.contentType.empty()) addHeader("Content-Type: " + request.contentType);
        // Waiting for "100 Continue" only adds a round trip with our small bodies.
        addHeader("Expect:");
    }
    // Done after the last addHeader call, because the first header added is what creates the
    // list's head. The list has to outlive the transfer, and the unique_ptr keeps it until Send
    // returns.
    if (headers) curl->easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

    CURLM* m = multi.get();
    if (curl->multi_add_handle(m, e) != CURLM_OK) return Failure(HttpError::Other, "cannot start the transfer");
    // The waker may run on the cancelling thread; multi_wakeup is the one multi call libcurl
    // allows from another thread while this one is waiting.
    int waker = options.cancel ? options.cancel->AddWaker([curl, m] { curl->multi_wakeup(m); }) : 0;

    bool cancelled = false;
    CURLMcode mc = CURLM_OK;
    for (;;) {
        int running = 0;
        mc = curl->multi_perform(m, &running);
        // Looked at before the cancel flag, so a transfer that has just finished keeps its result
        // even if a cancel arrives at the same moment.
        if (mc != CURLM_OK || running == 0) break;
        // Checked before each wait, which also catches a Cancel made between the check at the top
        // of Send and AddWaker, when there was no waker to call.
        if (options.cancel && options.cancel->cancelled()) {
            cancelled = true;
            break;
        }
        // Sleeps until there is socket activity, a libcurl timer, a wakeup or one second has
        // passed. A wakeup sent just before the poll is not lost: it makes the poll return at
        // once.
        mc = curl->multi_poll(m, nullptr, 0, 1000, nullptr);
        if (mc != CURLM_OK) break;
    }
    // Must precede every return below, since the waker holds the raw multi handle, which is
    // destroyed when Send returns.
    if (options.cancel) options.cancel->RemoveWaker(waker);

    CURLcode code = CURLE_OK;
    bool finished = false;
    int queued = 0;
    // The result code of a transfer is delivered only through this queue. It is copied out here
    // because the message does not survive removing the handle.
    while (CURLMsg* msg = curl->multi_info_read(m, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
            code = msg->data.result;
            finished = true;
        }
    }
    long status = 0;
    curl->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl->multi_remove_handle(m, e);

    // A cancelled transfer has no result code, so it is reported before the checks that would call
    // it an unexplained failure.
    if (cancelled && !finished) return Failure(HttpError::Cancelled, "cancelled");
    if (mc != CURLM_OK) return Failure(HttpError::Other, curl->multi_strerror(mc));
    if (!finished) return Failure(HttpError::Other, "transfer ended without a result");

    HttpResponse r;
    // Filled in before the failure checks, so a transfer that breaks off after its headers, such
    // as a timeout in the body, still shows its status and Retry-After, with ok false and an empty
    // body.
    r.status = status;
    r.retryAfterSeconds = answer.retryAfter;
    // Stopped on purpose at the final answer's headers: the exchange is complete as far as the caller cares.
    if (code == CURLE_WRITE_ERROR && answer.stopped) {
        // ReadHeader's deliberate stop looks like a write error. Once cleared, the answer goes
        // through the same status checks as any other, so a 404 still fails with kind Status.
        code = CURLE_OK;
        if (status == 0) r.status = status = answer.status;
    }
    if (code != CURLE_OK) {
        r.errorKind = KindOf(code, sink.overflow);
        // The buffer holds libcurl's specific message when it wrote one; it was zeroed at the
        // start, so an empty one means falling back to the general text for the code.
        const char* detail = errorBuffer[0] != 0 ? errorBuffer : curl->easy_strerror(code);
        r.error = std::string(HttpErrorName(r.errorKind)) + ": " + detail;
        // Replaces libcurl's wording, which for a refused piece of body would speak of a failed
        // write instead of the cap.
        if (r.errorKind == HttpError::TooLarge)
            r.error = "too large: the body is over " + std::to_string(options.maxBodyBytes) + " bytes";
        return r;
    }
    // libcurl lets a few malformed status lines through as a finished transfer without a status: that is no
    // answer, so neither a status failure nor a body to keep.
    if (status == 0) {
        r.errorKind = HttpError::Other;
        r.error = "other: the answer has no HTTP status";
        return r;
    }
    // The body is kept before the status is judged, so callers can read the explanation a server
    // sends with an error such as 400.
    r.body = std::move(sink.body);
    if (status < 200 || status > 299) {
        r.errorKind = HttpError::Status;
        r.error = "HTTP status " + std::to_string(status);
        return r;
    }
    r.ok = true;
    return r;
}
