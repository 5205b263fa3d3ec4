#pragma once
// Where a test finds the build folder and the source tree: ctest sets
// KREL_BUILD_DIR, and the build folder records the source tree's path.
#include <cstdlib>
#include <fstream>
#include <string>

namespace krel::test {

inline std::string BuildDir() {
    const char* env = std::getenv("KREL_BUILD_DIR");
    return env ? env : "";
}

inline std::string SourceDir() {
    std::ifstream in(BuildDir() + "/krel-source-dir.txt");
    std::string dir;
    std::getline(in, dir);
    return dir;
}

// A file or folder under tests/, e.g. TestData("client/net/certs").
inline std::string TestData(const std::string& relative) { return SourceDir() + "/tests/" + relative; }

}  // namespace krel::test
