// Runs the built game binary headless on a script and reads back its trace (JSON Lines).
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

struct ScenarioRun {
    int exitCode = -1;
    std::vector<nlohmann::json> trace; // every line of the trace file, parsed
    std::vector<std::string> badLines; // lines that were not JSON objects with t, frame and kind
    std::string stderrText;
    std::filesystem::path dir; // the run's own temp folder (data, trace, stderr)

    std::vector<nlohmann::json> Of(const std::string& kind) const;
};

// One run of a program, spawned directly (no shell) and waited for.
struct ProcessRun {
    int exitCode = -1; // 128 + the signal when one ended it; -1 when it could not start
    std::string stdoutText;
    std::string stderrText; // or why it could not start
};
// Runs `argv` (argv[0] a path) with stdin from /dev/null and its output kept in `dir`/stdout.txt and stderr.txt;
// `env` empty: this process's environment.
ProcessRun RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                      const std::vector<std::string>& env = {});

// `housemouse --headless --quiet --data-dir <tmp>/data --trace <tmp>/trace.jsonl --script <script> <extra...>`
ScenarioRun RunScenario(const std::filesystem::path& script, const std::vector<std::string>& extraArgs);
// The directives of a script's comment lines: `# args: ...` (words added to the command line) and
// `# exit: N` (the expected exit code, 0 when absent).
void ReadDirectives(const std::filesystem::path& script, std::vector<std::string>& args, int& exitCode);
std::filesystem::path GameBinary();
// This process's environment for a game run that draws on Mesa's software rasteriser: SDL_VIDEODRIVER set to
// `videoDriver` (nullptr removes it), SDL_AUDIODRIVER=dummy unless set, and LP_NUM_THREADS=1 unless set. The
// suite runs many such games at once, and the rasteriser's thread per core only adds hand-offs at test sizes.
std::vector<std::string> SoftwareGlEnvironment(const char* videoDriver);
