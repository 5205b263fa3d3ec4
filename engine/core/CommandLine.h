#pragma once
// The runner's command line: folders, how long to run, pacing and device
// settings. Parse checks the shape of every option; Apply puts folders and
// settings into the platform facts.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLineOptions {
    std::optional<std::string> packagedDir;
    std::optional<std::string> persistentDir;
    std::optional<std::string> tempDir;
    std::optional<std::string> dataDir;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::string> inputScript;  // one JSON object per frame
    int fps = 60;
    bool fast = false;
    bool logFile = false;
    bool help = false;
    std::vector<std::string> settings;  // "key=value", in the order given
    struct Screenshot {
        int64_t frame = 0;
        std::string file;
    };
    std::vector<Screenshot> screenshots;  // the screen as PNG after that frame
};

class CommandLine {
public:
    // Arguments without the program name. Accepts "--opt value" and "--opt=value".
    // Throws CommandLineError for an unknown option or a bad value.
    static CommandLineOptions Parse(const std::vector<std::string>& args);
    static CommandLineOptions Parse(int argc, const char* const* argv);

    // Folders into Application, then every --set in order through
    // Platform::ApplySetting. Throws CommandLineError for a bad setting.
    static void Apply(const CommandLineOptions& options);

    static std::string Usage(std::string_view program);

    // Runs the frame loop for the given frames / seconds at the given rate
    // (back to back on a virtual clock with --fast) until Application::Quit.
    // Saves the preferences at quit. Returns the number of frames run.
    static int64_t RunFrames(const CommandLineOptions& options);

    // The log file that --log-file writes, in the persistent folder.
    static constexpr const char* kLogFileName = "krel-client.log";
};

}  // namespace engine
