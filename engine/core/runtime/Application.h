#pragma once
// What the game may ask of the application around it: quitting, its data folders, focus.
// Per context (each simulated client has its own profile folder); the host fills it in.
#include <string>

namespace engine {

struct ApplicationState {
    std::string persistentDataPath;  // the profile folder (preferences, embedded backend)
    std::string keyFolder;           // the credential key folder, outside the profile
    bool quitRequested = false;
    int exitCode = 0;
    bool focused = true;
};

struct Application {
    static ApplicationState& State();
    static const std::string& persistentDataPath() { return State().persistentDataPath; }
    static void Quit(int exitCode = 0) {
        State().quitRequested = true;
        State().exitCode = exitCode;
    }
    static bool isFocused() { return State().focused; }
    // Headless hosts are not the phone platform the host-app calls are meant for.
    static const char* platform() { return "headless"; }
};

}  // namespace engine
