// The files a run writes where its command line says (the recording, a game's map). Each must be a regular file or
// a new one, so a named pipe cannot stall the run and a device cannot swallow what is written, and none may be the
// script the run reads, its trace, or another of them.
#pragma once

#include <string>
#include <vector>

namespace OutputFiles {
struct Named {
    std::string option; // as written on the command line: "--record"
    std::string path;
};

// Empty when `path` is a regular file or names nothing yet, else why it cannot take an output.
std::string CheckOne(const std::string& path);
// Empty when every output may be written, else the first reason not, naming its option. `script` and `trace` are
// the run's own files ("" or "-": none).
std::string Check(const std::vector<Named>& outputs, const std::string& script, const std::string& trace);
} // namespace OutputFiles
