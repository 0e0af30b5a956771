// Whether the remote ad document fetched at launch was applied, and why not: nothing at info (the game says
// nothing of its ad settings), one `remote` trace record and one debug line.
#pragma once

#include "monetization/RemoteAdReading.h"

#include <string>

struct RemoteFetchReport {
    std::string url;
    // The document was read and applied.
    bool ok = false;
    long status = 0;
    // Empty when ok: "timeout", "refused", "unknown host", "TLS", "too large", "redirects", "protocol refused",
    // "status", "bad address", "empty", "not JSON", "cancelled", "other".
    std::string reason;
    // Wall time of the fetch and the reading.
    long ms = 0;

    static RemoteFetchReport Of(const std::string& url, const RemoteAdReading& reading, long ms);
    // The trace record and the debug line.
    void Emit() const;
};
