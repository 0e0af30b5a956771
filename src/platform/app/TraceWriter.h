// Writes the headless trace: one JSON object a line, {"t": unscaled seconds, "frame": n, "kind": ..., fields}.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <mutex>
#include <string>

class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // "-" is standard output. False (and a reason in `error`) when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    // A second file that gets every line too (a driven game's trace goes to standard output, `--trace` keeps a copy).
    bool OpenCopy(const std::string& path, std::string& error);
    void Close();
    bool isOpen() const;

    // Safe from any thread; the line is flushed at once so a killed run keeps what it did. `fields` come in key
    // order, then `after` in its own order.
    void Write(const std::string& kind, const nlohmann::json& fields, const nlohmann::ordered_json& after = nullptr);
    // One line as written, without the newline (tests, and the interactive echo).
    static std::string Format(double t, int64_t frame, const std::string& kind, const nlohmann::json& fields,
                              const nlohmann::ordered_json& after = nullptr);

    // Routes Trace::Emit and the log into this writer until Uninstall (or destruction).
    void Install();
    void Uninstall();

private:
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::FILE* copy_ = nullptr;
    int logSink_ = 0;
    bool installed_ = false;
};
