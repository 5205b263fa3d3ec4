// 10,000 one-shot sound effects, 100 per frame of 1/60 s, of a 0.5 s clip from a one-row table, then frames until
// every source is back in the pool: through the sound manager, against the same plays through the engine's audio
// sources with a hand-written free list, table lookup and per-play timer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/InterleavedMain.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Timer/TimerMgr.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/startup/ClientMain.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tools/packer/lib/BundlePacker.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioSource;

// Times 10,000 plays of one clip in two ways that share a single scene. The first use of W()
// builds a small resource tree on disk, packs it, loads it through the client's own start-up and
// leaves a ready AudioManager and a BaselinePlayer behind. Run then drives either side through a
// pair of callbacks, one that plays and one that tells whether sources are still out. Sources come
// back through timers, which advance with the frame loop, so both the plays and the draining
// depend on Step being called.
constexpr int kPlays = 10000;
constexpr int kPerFrame = 100;
constexpr double kFrame = 1.0 / 60.0;
// Must equal the id in the AudioConfig row written by World, since the manager looks it up there
// and the baseline in its own map.
constexpr int32_t kId = 201;

// The hand-written way: a free list of sources, the row looked up in a map, one timer per play.
class BaselinePlayer : public engine::Behaviour {
public:
    struct Row {
        float volume;
        engine::AssetHandle<engine::AudioClip> clip;
    };
    std::unordered_map<int32_t, Row> rows;
    std::vector<AudioSource*> free;
    // Sources handed out and not yet returned. It rises in Play and falls in the timer callback,
    // so zero means the baseline has drained.
    size_t active = 0;
    GameBase::TimerMgr timers;

    // Returns null for an unknown id before any count or list changes. Otherwise it takes the most
    // recently freed source, or makes one when the list is empty. With a hold of 0.65 s, about 39
    // frames, and 100 plays a frame, the list levels off near 4,000 sources.
    AudioSource* Play(int32_t id) {
        auto it = rows.find(id);
        if (it == rows.end()) return nullptr;
        AudioSource* s;
        if (!free.empty()) {
            s = free.back();
            free.pop_back();
        } else {
            auto* go = engine::GameObject::Create("Source");
            go->transform()->SetParent(transform(), false);
            s = go->AddComponent<AudioSource>();
        }
        ++active;
        s->SetClip(it->second.clip);
        s->SetVolume(it->second.volume);
        s->Play();
        // The source stays out for the clip's length plus 0.15 s, so 0.65 s for a 0.5 s clip. The
        // callback holds raw pointers to this player and the source, so both must outlive the
        // timer.
        timers.Wait(it->second.clip->length() + 0.15f, [this, s] {
            s->Stop();
            s->SetClip(engine::AssetHandle<engine::AudioClip>());
            free.push_back(s);
            --active;
        });
        return s;
    }
    // Without this tick no timer would fire and the free list would stay empty.
    void Update() override { timers.OnUpdate(engine::Time::unscaledDeltaTime()); }
};

struct World {
    World() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("krel-bench-audio-" + std::to_string(rd()));
        fs::create_directories(dir / "src/lua");
        fs::create_directories(dir / "src/config/client");
        fs::create_directories(dir / "src/audio");
        // Each stream here is a temporary, closed at the end of its statement, so the files are
        // complete on disk before the packer reads them.
        std::ofstream(dir / "src/lua/Main.lua") << "function Main() end\n";
        std::ofstream(dir / "src/audio/click.audioclip") << R"({"length": 0.5})";
        std::ofstream(dir / "src/config/client/AudioConfig.json")
            << R"([["id", "priority", "sound_type", "ctrl_fadein", "ctrl_fadeout", "ctrl_bgm", "ctrl_time", "content"],
                  [201, 1, 1, 0, 0, 100, 0, [{"path": "click", "times": 1, "volume": 100}]]])";
        auto description = krel::packer::PackDescription::Parse(nlohmann::json::parse(
            R"({"bundles": [{"name": "se", "assets": [{"file": "audio/click.audioclip"}]}],
                "scripts": {"folder": "lua"}, "configs": {"folder": "config"}})"));
        krel::packer::BundlePacker packer(description, (dir / "src").string(), (dir / "out").string());
        auto result = packer.Pack();
        // Both paths must be set before the packaged start-up below, which is what reads the
        // packed output.
        engine::Application::SetStreamingAssetsPath(fs::path(result.packagedDir).parent_path().string());
        engine::Application::SetPersistentDataPath((dir / "persistent").string());
        bool ready = false;
        // Start-up reports through a callback, so the loop has to be stepped until the flag turns
        // true. The bundle load further down waits in the same way.
        KrelGame::StartPackagedResources([&ready] { ready = true; });
        loop().StepUntil([&ready] { return ready; }, 20);
        auto* loader = KrelGame::AssetBundleModule::AssetBundleManager::loader.get();
        bool loaded = false;
        loader->LoadAssetBundle("se.quorl3d", std::string(KrelGame::AssetBundleModule::AssetBundleLoader::RootReference),
                                KrelGame::AssetBundleModule::LoadedABType::NONE,
                                [&](std::shared_ptr<KrelGame::AssetBundleModule::LoadedAB>) { loaded = true; });
        loop().StepUntil([&loaded] { return loaded; }, 20);
        loader->ChangeUnloadMode("se.quorl3d", false);  // as the content's preload rule says
        // The baseline's clip, taken before the manager's initialisation unloads the bundle.
        auto clip = engine::AssetHandle<engine::AudioClip>::Of(
            dynamic_cast<engine::AudioClip*>(loader->LoadSE("click")));
        engine::GameObject::Create("GameManager");
        audio = AppFacade::Instance().AddManager<AudioManager>("AudioMgr");
        audio->Init();
        audio->SetSEVolume(1);
        baseline = engine::GameObject::Create("Baseline")->AddComponent<BaselinePlayer>();
        baseline->rows[kId] = {1.0f, clip};
    }
    ~World() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static engine::FrameLoop& loop() { return engine::FrameLoop::Instance(); }

    // As a member it is constructed before the constructor's body runs, so the loading steps there
    // already use virtual time.
    engine::ScopedVirtualClock clock;
    fs::path dir;
    AudioManager* audio = nullptr;
    BaselinePlayer* baseline = nullptr;
};

// Built once, on the first call, which both benchmarks make before their timed loop. Pools grown
// by one run therefore stay warm for the next.
World& W() {
    static World w;
    return w;
}

template <class PlayFn, class BusyFn>
void Run(benchmark::State& state, PlayFn play, BusyFn busy) {
    engine::FrameLoop& loop = World::loop();
    for (auto _ : state) {
        // 10,000 plays at 100 a frame give 100 frames of playing, and the draining that follows is
        // timed as well.
        for (int i = 0; i < kPlays; i += kPerFrame) {
            for (int k = 0; k < kPerFrame; ++k) benchmark::DoNotOptimize(play());
            loop.Step(kFrame);
        }
        // Caps the drain at 600 frames, 10 s of virtual time, so a source that never returns ends
        // in a reported error instead of an endless loop.
        int frames = 0;
        while (busy() && frames++ < 600) loop.Step(kFrame);
        if (busy()) state.SkipWithError("sources did not come back");
    }
    // Counts plays, not frames, so the reported rate is plays per second.
    state.SetItemsProcessed(state.iterations() * kPlays);
}

void BM_AudioClient(benchmark::State& state) {
    World& w = W();
    Run(state, [&w] { return w.audio->Play(SoundType::SE, kId); }, [&w] { return w.audio->ActiveCount() != 0; });
}

void BM_AudioBaseline(benchmark::State& state) {
    World& w = W();
    Run(state, [&w] { return w.baseline->Play(kId); }, [&w] { return w.baseline->active != 0; });
}

}  // namespace

BENCHMARK(BM_AudioClient)->Name("audio_se_10k/client")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioBaseline)->Name("audio_se_10k/baseline")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return krel::bench::InterleavedMain(argc, argv); }
