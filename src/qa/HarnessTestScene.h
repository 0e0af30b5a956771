// Two tiny scenes that exercise the headless harness itself; registered only with --test-scene.
#pragma once

class HarnessTestScene {
public:
    // "HarnessTest" (opens first) and "HarnessTest2".
    static void Register();
};
