// Opens web addresses in the desktop's browser. Only http(s) addresses are accepted; the opener program is
// started directly (no shell) and never waited on. In dry-run mode (headless, tests) addresses are only recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Device {
public:
    // True when the address was accepted (recorded in dry run, or the opener was started). Every failure is
    // logged here, saying what failed (the address refused, or the opener that could not start).
    static bool OpenURL(std::string_view url);
    // Makes OpenURL the application's URL opener.
    static void InstallAsUrlOpener();

    static void SetDryRun(bool dryRun);
    static bool dryRun();
    // Every address accepted since the last clear, in order (kept in both modes).
    static std::vector<std::string> openedURLs();
    static void ClearOpenedURLs();

    // The program given the address as its one argument; "xdg-open" (looked up on PATH) by default.
    static void SetOpenerProgram(std::string program);
};
