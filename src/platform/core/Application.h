// The application as the game sees it: quit, data folder, URL opening, foreground/background reports.
#pragma once

#include <functional>
#include <string>

class Application {
public:
    // The quit lifecycle (OnApplicationQuit) runs at the end of the frame, then the main loop ends.
    static void Quit();
    static bool quitRequested();
    static bool isQuitting();
    static void SetQuitting(bool q);
    static void ClearQuit();

    // Opens an address through the opener the app installed (never a shell).
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    static const std::string& dataPath();
    static void SetDataPath(std::string path);
    static const std::string& assetPath();
    static void SetAssetPath(std::string path);
    static bool isHeadless();
    static void SetHeadless(bool headless);

    // App-state reports (true: going to background). Listeners run on the main thread.
    static int AddAppStateListener(std::function<void(bool background)> listener);
    static void RemoveAppStateListener(int id);
    static void SetAppState(bool background);
    static bool inBackground();
    // Command-line options the app passed on (e.g. "remote-config-url"); empty when not given.
    static std::string option(const std::string& name);
    static void SetOption(const std::string& name, const std::string& value);
};
