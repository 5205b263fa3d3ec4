#pragma once
// The bundle download scheduler under test: a file table merged with a server
// list (no step machine), bundle files served from 127.0.0.1 under two base
// URLs, the scheduler stepped frame by frame on the virtual clock. Frames that
// wait for real I/O keep virtual time still.
#include <openssl/evp.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"
#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaState.h"
#include "tests/client/content_bundle/BundleFixture.h"

namespace downloadtest {
using namespace bundletest;
using KrelGame::StartUp::MessageType;
using HttpFault = krel::tools::HttpFault;

inline std::string Md5Hex(const std::string& bytes) {
    unsigned char d[16];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[d[i] >> 4];
        out += hex[d[i] & 15];
    }
    return out;
}

inline std::string Payload(size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return s;
}

// The client's receiver, recording each report (and running a probe) before its policy.
class ProbeReceiver : public DownLoadExceptionReceiver {
public:
    void DownLoadExceptionCallBack(EmAbExceptionType type, const std::string& name) override {
        reports.push_back({type, name});
        if (onReport) onReport(type, name);
        DownLoadExceptionReceiver::DownLoadExceptionCallBack(type, name);
    }
    std::vector<std::pair<EmAbExceptionType, std::string>> reports;
    std::function<void(EmAbExceptionType, const std::string&)> onReport;
};

class ProbeLocator : public ZinAssetBundleLocator {
public:
    IAssetBundleException* ExceptionHandler() override { return &receiver; }
    ProbeReceiver receiver;
};

// A Lua host over a plain state of its own, so that the script calls run real Lua.
class ScriptedLuaManager : public LuaManager {
public:
    ScriptedLuaManager() { state.Start(); }
    std::optional<LuaArgs> CallFunction(const std::string& funcName,
                                        std::span<const engine::lua::LuaValue> args) override {
        std::optional<LuaArgs> out(std::in_place);
        if (!state.CallFunctionInto(funcName, args, *out)) out.reset();
        return out;
    }
    engine::lua::LuaState state;
};

struct Box {
    MessageType type;
    int32_t code;
};

class DownloadFixture : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        probe = std::make_shared<ProbeLocator>();
        probe->config = locator->config;
        probe->downloadPath = locator->downloadPath;
        Locator::SetInst(probe);
        AssetBundleManager::IsNeedDownloadAssetBundle = true;
        engine::PlayerPrefs::ResetForTests();
        DownloadErrorEntityManager::Instance().Clear();
        UI_MessageBox_Manager::ResetForTests();
        KrelGame::StartUp::StartUpModule::messageOkCallBack = [this](MessageType type, int32_t code,
                                                                     std::function<void()> ok) {
            boxes.push_back({type, code});
            pendingOk = std::move(ok);
        };
        table = std::make_shared<ABFileLocalMgr>();
        AssetBundleManager::fileManager = table;
        updater = std::make_shared<AssetBundleUpdater>();
        AssetBundleManager::updater = updater;
    }

    void TearDown() override {
        if (updater) updater->Stop();
        updater.reset();
        table.reset();
        KrelGame::StartUp::StartUpModule::messageOkCallBack = nullptr;
        DownloadErrorEntityManager::Instance().Clear();
        UI_MessageBox_Manager::ResetForTests();
        if (lua) {
            AppFacade::Instance().RemoveManager("LuaManager");
            Facade::ResetForTests();
        }
        BundleFixture::TearDown();
        Locator::SetInst(nullptr);
        engine::PlayerPrefs::ResetForTests();
    }

    // A bundle on the server and in the server list.
    void AddBundle(const std::string& name, const std::string& bytes, int level = 0) {
        WriteFile(ServerDir() / name, bytes);
        remote.Set(name, {name, int64_t(bytes.size()), "h-" + Md5Hex(bytes), Md5Hex(bytes), level, 0});
        served[name] = bytes;
    }
    // The table from the server list (nothing local) and a started scheduler.
    void BuildTable() {
        table->InitFileInfoDict({}, false, {});
        table->MergeABFileDict(&remote);
        table->TempFileMgr().Init(AssetBundleDefine::DPath_Url(), *table);
        updater->Initialize();
    }

    void Frame(double dt = 0) {
        engine::FrameLoop::Instance().Step(dt);
        updater->OnUpdate();
    }
    // Frames with virtual time still until `condition` holds.
    bool RunUntil(const std::function<bool()>& condition, double realSeconds = 20) {
        return StepUntil(
            [&] {
                updater->OnUpdate();
                return condition();
            },
            realSeconds);
    }
    // Frames of `dt` virtual seconds until `condition`, each followed by a short
    // real-time wait (virtual time still) so that the I/O it started can answer.
    bool AdvanceUntil(const std::function<bool()>& condition, double dt = 1.0, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
            if (condition()) return true;
            StepUntil(
                [&] {
                    updater->OnUpdate();
                    return condition();
                },
                0.02);
            if (condition()) return true;
        }
        return false;
    }

    void FaultBoth(const std::string& name, HttpFault fault) {
        server.SetFault("/cdn1/Android/" + name, fault);
        server.SetFault("/cdn2/Android/" + name, fault);
    }
    size_t RequestsFor(const std::string& name) const {
        size_t n = 0;
        for (const auto& r : server.Requests())
            if (r.path.ends_with("/" + name)) ++n;
        return n;
    }
    size_t Saves() { return Log().CountPart("保存LocalFileDict.json成功"); }
    bool Downloaded(const std::string& name) {
        return fs::exists(Download() / name) && ReadFile(Download() / name) == served[name] &&
               !table->IsABNeedDownload(name);
    }

    // A real Lua state defining GL_SubPack_C (when `script` is given), reached through Util.CallMethod.
    void StartLua(const std::string& script) {
        engine::GameObject* go = engine::GameObject::Create("ScriptHost");
        lua = go->AddComponent<ScriptedLuaManager>();
        AppFacade::Instance().AddManager("LuaManager", lua);
        if (!script.empty()) lua->state.DoString(script);
    }
    std::string LuaCalls() {
        auto r = lua->state.DoStringResults("return table.concat(calls or {}, ';')");
        return r.empty() ? "" : r[0].ToString();
    }

    std::shared_ptr<ProbeLocator> probe;
    std::shared_ptr<ABFileLocalMgr> table;
    std::shared_ptr<AssetBundleUpdater> updater;
    FileListDict remote;
    std::map<std::string, std::string> served;
    std::vector<Box> boxes;
    std::function<void()> pendingOk;
    ScriptedLuaManager* lua = nullptr;
};

// Records the callbacks of a group.
struct GroupProbe {
    std::vector<int32_t> ends;
    std::vector<DownloadProgress> frames;
    AssetBundleDefine::AssetsUpdateEndCallBack End() {
        return [this](int32_t id) { ends.push_back(id); };
    }
    AssetBundleDefine::AssetsUpdateCallBack Progress() {
        return [this](int32_t, float p, float s, int64_t now, int64_t total) { frames.push_back({p, s, now, total}); };
    }
};

}  // namespace downloadtest
