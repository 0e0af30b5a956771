/*
 * Checks the output paths of a run before anything is written to them. Check goes through the
 * outputs in order, testing each one's file type with CheckOne and then comparing it with the
 * script, the trace and the earlier outputs. It stops at the first problem and returns it as text.
 */
#include "platform/app/OutputFiles.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
const char* KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a named pipe";
    case fs::file_type::character:
    case fs::file_type::block: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
    }
}

// Two names of one file: the same file where both exist, else the same path once resolved.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    // Handles names that do not exist yet: the part that exists is resolved through its links and
    // the rest is only normalized, so "new.txt" and "./new.txt" compare equal.
    auto resolved = [](const std::string& p) {
        std::error_code e;
        return fs::weakly_canonical(fs::absolute(p, e), e);
    };
    return resolved(a) == resolved(b);
}

bool IsFile(const std::string& path) {
    return !path.empty() && path != "-";
}
} // namespace

std::string OutputFiles::CheckOne(const std::string& path) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // The type is tested before ec because a missing path may set ec too, and that is no error
    // here. Links are followed, so a link to a regular file passes.
    if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular) return {};
    if (ec) return "'" + path + "' cannot be looked at: " + ec.message();
    return "'" + path + "' is " + KindOf(st.type()) + ": give a regular file or a new one";
}

std::string OutputFiles::Check(const std::vector<Named>& outputs, const std::string& script, const std::string& trace) {
    if (IsFile(trace) && IsFile(script) && SameFile(trace, script))
        return "--trace: '" + trace + "' is the script this run reads (--script)";
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Named& out = outputs[i];
        if (auto e = CheckOne(out.path); !e.empty()) return out.option + ": " + e;
        if (IsFile(script) && SameFile(out.path, script))
            return out.option + ": '" + out.path + "' is the script this run reads (--script)";
        if (IsFile(trace) && SameFile(out.path, trace))
            return out.option + " and --trace name the same file '" + out.path + "'";
        // Looking only at earlier outputs compares each pair once and names the options in the
        // order given.
        for (size_t j = 0; j < i; ++j)
            if (SameFile(out.path, outputs[j].path))
                return outputs[j].option + " and " + out.option + " name the same file '" + out.path + "'";
    }
    return {};
}
