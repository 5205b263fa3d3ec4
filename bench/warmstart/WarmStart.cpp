/*
 * Builds a run folder from the built sample, starts an HTTP server and two peers, and writes their
 * addresses into the copied files. A run is then Apply, RunWarmStart, EndWarmStart: the folders
 * and settings go in as command-line arguments, the frame loop is stepped until a log line shows
 * the SDK login request, and static state is reset so that the next run starts afresh. The log
 * text alone decides success. Frame counts live in file-level globals and the client's state is
 * process-wide, so runs must follow one another and not overlap.
 */
#include "bench/warmstart/WarmStart.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/AsyncHandler.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/net/login/LoginRecord.h"
#include "client/net/netutil/HttpWebRequestDownloader.h"
#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/Login.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/ClientMain.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/RoadReset.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/startup/Utility/ProductConfig.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/UI_MessageBox_Update.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AsyncOperation.h"
#include "engine/core/CommandLine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Widgets.h"
#include "engine/web/WebRequest.h"
#include "tools/gamepeer/peer/PeerData.h"

#ifndef KREL_SAMPLE_BUILD
#error "KREL_SAMPLE_BUILD names the built sample folder"
#endif

namespace krel::bench {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSdkLoginLine = "[SDK]------SDKLogin------";
constexpr double kFrame = 1.0 / 60.0;
constexpr auto kRealBound = std::chrono::seconds(60);  // a guard: a run takes well under a second

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a value that itself holds the placeholder is
    // not replaced again. `from` must not be empty: an empty string matches at every position and
    // the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Fills the addresses in the files the launch fills.
void Fill(const fs::path& dir, const std::string& web, const std::string& login, const std::string& game) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        // client_version has no extension, so it is let through by its whole name.
        if (ext != ".json" && ext != ".txt" && entry.path().filename() != "client_version") continue;
        std::string text = ReadText(entry.path());
        // All three placeholders end in "_URL@", so one search covers them, and a file without any
        // is not rewritten.
        if (text.find("_URL@") == std::string::npos) continue;
        Replace(text, "@WEB_URL@", web);
        Replace(text, "@LOGIN_URL@", login);
        Replace(text, "@GAME_URL@", game);
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
}

// Zeroed when a run starts and left alone by EndWarmStart, so LastFrames still answers after the
// clean-up.
FrameCounts g_frames;
int g_frameNumber = 0;

// Says when the SDK login request was logged.
class LineWatch : public engine::LogSink {
public:
    void Write(const engine::LogEntry& entry) override {
        // Matches a part of the message, so text around the line does no harm. Once set, the flag
        // stays set and later messages are not searched.
        if (!seen && entry.message.find(kSdkLoginLine) != std::string::npos) seen = true;
        if (timed) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "%8.2f ms frame %d: %.100s\n", ms, g_frameNumber, entry.message.c_str());
        }
    }
    bool seen = false;
    bool timed = std::getenv("KREL_WARMSTART_TIMES") != nullptr;
    // Taken when the sink is made, before ClientMain, so the printed times include the client's
    // entry call.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Static state of the client and the engine that a new process would not have.
void ResetClientState() {
    KrelGame::ResetLoginRoadForTests();
    KrelGame::ResetVersionStepsForTests();
}

void ResetInterfaceState() {
    Facade::ResetForTests();
    UI_MessageBox_Manager::ResetForTests();
    UI_Waiting_Panel_Manager::ResetForTests();
    Tovrel::PanelManager::Clear();
    UIManager::ResetForTests();
    ScalerAdjust::ResetForTests();
    KrelGame::Language::LanguageModule::ResetForTests();
}

}  // namespace

WarmStartSite::WarmStartSite() {
    const fs::path sample = KREL_SAMPLE_BUILD;
    std::random_device rd;
    // The random number keeps the folders of separate processes apart.
    root = fs::temp_directory_path() / ("krel-bench-warmstart-" + std::to_string(rd()));
    packaged = root / "packaged";
    persistent = root / "data/persistent";
    fs::create_directories(persistent);
    fs::create_directories(root / "data/temp");
    fs::copy(sample / "packaged", packaged, fs::copy_options::recursive);
    fs::remove(packaged / ".stamp");
    fs::copy(sample / "server/web", root / "web", fs::copy_options::recursive);
    // No logo pages: the warm start goes straight on.
    std::ofstream(packaged / "logo_config.json", std::ios::binary | std::ios::trunc) << "[]";

    const auto data = krel::tools::PeerData::LoadFile((sample / "server/peers.json").string());
    loginPeer_ = std::make_unique<krel::tools::GamePeer>();
    // Each role is built on its peer before that peer starts, and both roles get the same loaded
    // data.
    loginRole_ = std::make_unique<krel::tools::LoginServerRole>(*loginPeer_, data);
    loginPeer_->Start();
    krel::tools::GamePeer::Options gameOptions;
    gameOptions.echoScriptCalls = true;
    gamePeer_ = std::make_unique<krel::tools::GamePeer>(gameOptions);
    gameRole_ = std::make_unique<krel::tools::GameServerRole>(*gamePeer_, data);
    gamePeer_->Start();

    // The launch's layout: the web tree at the root, content 1.0.0.1 under "/patch/".
    server.AddMount("/patch/", (sample / "server/patch").string());
    server.AddMount("/", (root / "web").string());
    if (!server.Start()) throw std::runtime_error("the HTTP server did not start");
    webUrl = server.BaseUrl();
    // Filled only now, with the addresses the started server and peers report. The "/patch/" tree
    // is served straight from the sample build, so it is not touched here.
    Fill(packaged, webUrl, loginPeer_->Url(), gamePeer_->Url());
    Fill(root / "web", webUrl, loginPeer_->Url(), gamePeer_->Url());

    // Keeps one setting per line, dropping empty lines and those whose first character is '#'. A
    // '#' after a leading space does not count as a comment.
    std::istringstream lines(ReadText(sample / "server/client_settings"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') settings_.push_back(line);
}

WarmStartSite::~WarmStartSite() {
    // Serving stops before anything is taken apart. The roles were built on the peers, so they go
    // first; the peers themselves are freed with the other members.
    server.Stop();
    if (gamePeer_) gamePeer_->Stop();
    if (loginPeer_) loginPeer_->Stop();
    gameRole_.reset();
    loginRole_.reset();
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing out of the destructor.
    fs::remove_all(root, ec);
}

void WarmStartSite::Apply() const {
    std::vector<std::string> args{"--packaged", packaged.string(), "--persistent", persistent.string(),
                                  "--temp", (root / "data/temp").string()};
    // Each setting becomes a pair of arguments: a line "a=1" is passed as "--set", "a=1".
    for (const auto& s : settings_) {
        args.push_back("--set");
        args.push_back(s);
    }
    engine::CommandLine::Apply(engine::CommandLine::Parse(args));
}

bool RunWarmStart(const std::function<void()>& onFrame) {
    auto watch = std::make_shared<LineWatch>();
    // Added before ClientMain, so a login line logged during that call counts too, and the loop
    // then runs no frame at all.
    engine::Log::AddSink(watch);
    auto& loop = engine::FrameLoop::Instance();
    g_frames = {};
    const auto deadline = std::chrono::steady_clock::now() + kRealBound;
    KrelGame::ClientMain();
    for (int frame = 0; !watch->seen; ++frame) {
        // The bound is on real time, since the virtual clock may be standing still. The clock is
        // read on frames 0, 256, 512 and so on to keep its cost out of the run, so the loop may
        // pass the bound by up to 255 frames.
        if (frame % 256 == 0 && std::chrono::steady_clock::now() >= deadline) break;
        // While real I/O is in flight (requests, bundle transfers) the frame runs
        // with time standing still, so that no wait or time-out of the virtual
        // clock runs out under it: a frame here takes microseconds, and ten
        // seconds of frames would pass before a transfer has its first byte.
        const bool inFlight = engine::WebRequest::InFlight() > 0 || HttpWebRequestDownloader::Running() > 0;
        loop.Step(inFlight ? 0.0 : kFrame);
        // Raises one of the two counts. After 120 advanced and 30 still frames the virtual clock
        // has moved 120/60 = 2 s, not 2.5 s.
        ++(inFlight ? g_frames.still : g_frames.advanced);
        g_frameNumber = g_frames.still + g_frames.advanced;
        // An empty function is skipped. The callback also runs after the frame that logged the
        // login line, as the loop tests `seen` only afterwards.
        if (onFrame) onFrame();
    }
    // Reached after success and after the time bound alike, so no sink is left behind to search
    // the next run's messages.
    engine::Log::RemoveSink(watch);
    return watch->seen;
}

FrameCounts LastFrames() { return g_frames; }

void EndWarmStart() {
    // The Lua manager is looked up and closed before any of the resets below; without one this
    // step is skipped.
    if (auto* lua = AppFacade::Instance().GetManager<LuaManager>("LuaManager")) lua->Close();
    KrelGame::StartUp::StartUpController::ResetForTests();
    // Saved here, ahead of the preferences' own reset at the end, so that what the run stored is
    // written out first.
    engine::PlayerPrefs::Save();
    engine::FrameLoop::Instance().Reset();
    engine::AsyncOperation::ResetForTests();
    ResetClientState();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    ResetInterfaceState();
    engine::PlayerPrefs::ResetForTests();
}

// Meant to be called after every frame, so it quietly returns when there is no manager, box or OK
// object, or when that object is not active on screen. The press goes through the button's own
// click event, so the handlers attached to it run. A box that stays up is pressed again on the
// next call.
void PressShownBoxOk() {
    if (!UI_MessageBox_Manager::HasInstance()) return;
    auto* box = UI_MessageBox_Manager::GetInst()->MessageBox();
    if (!box || !box->btn_ok.Get() || !box->btn_ok->activeInHierarchy()) return;
    if (auto* b = box->btn_ok->GetComponent<engine::Button>()) b->onClick().Invoke();
}

}  // namespace krel::bench
