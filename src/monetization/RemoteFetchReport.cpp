/*
 * Condenses a finished reading into a short outcome and writes it to the trace and the debug log.
 * Of fills the record from the verdict, asking FetchReason for a word only when the fetch itself
 * failed, and Emit formats what is stored.
 */
#include "monetization/RemoteFetchReport.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace {
// "refused" here means a refused connection; a document with Verdict::Refused is reported as "not
// JSON" instead.
const char* FetchReason(HttpError error) {
    switch (error) {
    case HttpError::Timeout: return "timeout";
    case HttpError::Connect: return "refused";
    case HttpError::Resolve: return "unknown host";
    case HttpError::Tls: return "TLS";
    case HttpError::TooLarge: return "too large";
    case HttpError::TooManyRedirects: return "redirects";
    case HttpError::ProtocolRefused: return "protocol refused";
    case HttpError::Status: return "status";
    case HttpError::InvalidRequest: return "bad address";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::None:
    case HttpError::Other: return "other";
    }
    return "other";
}
} // namespace

RemoteFetchReport RemoteFetchReport::Of(const std::string& url, const RemoteAdReading& reading, long ms) {
    RemoteFetchReport report;
    report.url = url;
    report.status = reading.status;
    report.ms = ms;
    // Only Read sets ok; the other verdicts leave it false and give a reason.
    switch (reading.verdict) {
    case RemoteAdReading::Verdict::Read: report.ok = true; break;
    case RemoteAdReading::Verdict::Empty: report.reason = "empty"; break;
    case RemoteAdReading::Verdict::Refused: report.reason = "not JSON"; break;
    case RemoteAdReading::Verdict::NotFetched: report.reason = FetchReason(reading.fetchError); break;
    }
    return report;
}

// The choice of message compares the reason with the literal "not JSON" that Of sets. Changing
// that word in one place only would make a refused document claim that the fall-backs were
// applied.
void RemoteFetchReport::Emit() const {
    Trace::Emit("remote", {{"url", url}, {"ok", ok}, {"status", status}, {"reason", reason}, {"ms", ms}});
    const std::string took = " (HTTP " + std::to_string(status) + ", " + std::to_string(ms) + " ms)";
    if (ok)
        Log::Debug("Remote ad configuration from " + url + " applied" + took);
    else if (reason == "not JSON")
        Log::Debug("Remote ad configuration from " + url + " not applied: " + reason + took +
                   "; the authored ad settings stay");
    else
        Log::Debug("Remote ad configuration from " + url + " not applied: " + reason + took +
                   "; every field takes its fall-back");
}
