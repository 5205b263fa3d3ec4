#pragma once
// Static state the start-up road leaves behind that a new process would not
// have: tests and benchmarks run the road again and again in one process.

namespace KrelGame {

// Steps 1-3: the step module, version location, the web records, the update
// interface, the package customisation, the client records, message boxes.
void ResetVersionStepsForTests();
// Steps 4-7 onwards: the login and its records, the game manager, the debug
// file, the bundle and resource modules, the SDK session.
void ResetLoginRoadForTests();

}  // namespace KrelGame
