// krel-client: the thin entry over the engine and the client.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/TerminalView.h"
#include "client/startup/ClientMain.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/CommandLine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Preferences.h"
#include "engine/core/Threads.h"
#include "engine/render/Pictures.h"
#include "engine/ui/InputScript.h"

namespace {

using namespace engine;

// SIGTERM or SIGINT, taken at the end of the next frame.
volatile std::sig_atomic_t g_signal = 0;

void OnStopSignal(int signal) { g_signal = signal; }

// A stop signal ends the run through the normal quit (downloads stop, their records are saved), with the
// shell's code for that signal.
void CatchStopSignals() {
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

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

    // The console shows the update panel and the boxes; in place when stdout is a terminal.
    krel::app::TerminalView::Options viewOptions;
    viewOptions.terminal = isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1;
    // On a terminal the view writes the log lines, above its bar; the
    // engine's own stderr lines come back when the view goes, however the run ends.
    struct StderrBack {
        ~StderrBack() { Log::SetStderrEnabled(true); }
    } stderrBack;
    if (viewOptions.terminal) Log::SetStderrEnabled(false);
    viewOptions.in = STDIN_FILENO;
    viewOptions.boxAnswer = krel::app::TerminalView::BoxAnswerSetting();
    krel::app::TerminalView view(viewOptions);
    view.Attach();

    CatchStopSignals();
    EventHandle signalCheck = FrameLoop::Instance().onEndOfFrame.Add([] {
        if (int signal = g_signal; signal != 0 && !Application::isQuitRequested()) {
            Log::Warning("krel-client: " + std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT") + ", quitting");
            Application::Quit(128 + signal);
        }
    });
    for (const auto& shot : options.screenshots) Pictures::ScheduleScreenshot(shot.frame, shot.file);
    KrelGame::ClientMain();
    CommandLine::RunFrames(options);
    FrameLoop::Instance().onEndOfFrame.Remove(signalCheck);
    view.Detach();
    PlayerPrefs::Save();
    // Tear the run down in order (scene objects with their Lua state, then
    // the bundles) rather than leave it to the process's end.
    FrameLoop::Instance().Reset();
    AssetBundle::UnloadAllAssetBundles(true);

    int code = Application::quitExitCode();
    // The process keeps only the low 8 bits: 256 would read as success.
    if (code < 0 || code > 255) {
        Log::Warning("krel-client: exit code " + std::to_string(code) + " is outside 0-255, exiting with 1");
        code = 1;
    }
    if (logFile) Log::RemoveSink(logFile);
    return code;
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
    // A recorded input drives the run from its first frame.
    if (options.inputScript && !InputScript::Load(*options.inputScript)) return 2;
    try {
        return Run(options);
    } catch (const std::exception& e) {
        Log::Exception(e);
        return 1;
    }
}
