// krel-client: the thin entry over the engine and the client.
#include <cstdio>
#include <memory>

#include "client/startup/ClientMain.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/CommandLine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Preferences.h"
#include "engine/core/Threads.h"

namespace {

using namespace engine;

int Run(const CommandLineOptions& options) {
    std::shared_ptr<FileSink> logFile;
    if (options.logFile) {
        logFile = std::make_shared<FileSink>(Application::persistentDataPath() + "/" + CommandLine::kLogFileName);
        if (logFile->IsOpen()) {
            Log::AddSink(logFile);
        } else {
            Log::Warning("krel-client: cannot open the log file in " + Application::persistentDataPath());
        }
    }
    MainThreadQueue::MarkMainThread();
    Log::Info("krel-client " + Application::version() + ": packaged " + Application::streamingAssetsPath() +
              ", persistent " + Application::persistentDataPath());

    KrelGame::ClientMain();
    CommandLine::RunFrames(options);
    PlayerPrefs::Save();
    // Tear the run down in order (scene objects with their Lua state, then
    // the bundles) rather than leave it to the process's end.
    FrameLoop::Instance().Reset();
    AssetBundle::UnloadAllAssetBundles(true);

    if (logFile) Log::RemoveSink(logFile);
    return Application::quitExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    CommandLineOptions options;
    try {
        options = CommandLine::Parse(argc, argv);
        if (options.help) {
            std::fputs(CommandLine::Usage("krel-client").c_str(), stdout);
            return 0;
        }
        CommandLine::Apply(options);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "krel-client: %s\nTry 'krel-client --help' for the options.\n", e.what());
        return 2;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        Log::Exception(e);
        return 1;
    }
}
