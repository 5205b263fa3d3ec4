#pragma once
// The root framework manager: the named game-module registry ticked in fixed
// steps of 1/60 s on the unscaled and on the time-scaled clock, the time
// scale, the logic frames, the second half of start-up and the soft reset.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/script/Framework/Core/Manager.h"
#include "client/script/GameModule/GameModule.h"
#include "engine/core/Routine.h"

namespace Tovrel {

class GameManager : public Manager {
public:
    // Class-wide state, one copy for the run.
    static inline bool initialize = false;
    static inline float LoicFrameTime = 0.05f;
    static inline float ExecuteFrameTime = 0.016666668f;
    static inline bool isAppPaused = false;
    static inline float m_fTimeScale = 1.0f;
    static inline bool m_bOnClearCache = false;

    // Reports the cache-clear flag.
    static bool OnReseting() { return m_bOnClearCache; }
    static bool OnClearCache() { return m_bOnClearCache; }
    static void SetOnClearCache(bool value) { m_bOnClearCache = value; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool isPaused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Second stage of the start, called by start-up after adding the manager.
    void Init();
    // The scripts' ready call with their array of object-template names.
    void LuaOK(const std::vector<std::string>& tbl);
    // Throws std::out_of_range for an unknown name.
    GameModule* GetGameModule(const std::string& name) const;
    // The same, sharing ownership with the registry.
    std::shared_ptr<GameModule> FindGameModule(const std::string& name) const;
    int32_t GetLogicFrame() const;
    int32_t GetBattleLogicFrame() const;
    void SetTimeScale(float scale);
    float GetTimeScale() const { return m_fTimeScale; }
    // The soft reset back to login; the caller runs it to its end.
    engine::Routine Reset(std::function<void()> processCallback);

    // Registering a name again replaces its module in place. A registration
    // made from inside a module hook takes effect once that pass has ended.
    void RegisterGameModule(const std::string& name, std::shared_ptr<GameModule> module);
    // The fixed steps and per-frame pass of one frame, on given frame times.
    void Tick(float unscaledDeltaTime, float scaledDeltaTime);

    uint64_t CurUnscaledFrame() const { return CurUnscaledFrame_; }
    uint64_t CurScaledFrame() const { return CurScaledFrame_; }
    std::vector<std::string> GameModuleNames() const;

    // Back to the class-wide values at start (tests).
    static void ResetStaticsForTests();

private:
    void CreateGameModule();
    void StoreGameModule(const std::string& name, std::shared_ptr<GameModule> module);
    // Runs `f` with registrations deferred until it ends.
    template <class F>
    void ForEachPass(F&& f) {
        struct Depth {
            GameManager* gm;
            ~Depth() {
                if (--gm->passDepth_ == 0 && !gm->pendingModules_.empty()) gm->FlushPendingModules();
            }
        } depth{this};
        ++passDepth_;
        f();
    }
    // One pass over the modules in registration order.
    template <class F>
    void ForEachModule(F&& f) {
        ForEachPass([&] {
            GameModule* const* data = modules_.data();
            for (size_t i = 0, n = modules_.size(); i < n; ++i) {
                try {
                    f(data[i]);
                } catch (...) {
                    LogModuleFailure(std::current_exception());
                }
            }
        });
    }
    void LogModuleFailure(std::exception_ptr e);
    void FlushPendingModules();
    engine::Routine InitAsync();
    void OnInitialize();

    // First-insertion order; `modules_` mirrors it for the hot loops.
    std::vector<std::pair<std::string, std::shared_ptr<GameModule>>> GameModuleList;
    std::unordered_map<std::string, size_t> moduleIndex_;
    std::vector<GameModule*> modules_;
    std::vector<std::pair<std::string, std::shared_ptr<GameModule>>> pendingModules_;
    int passDepth_ = 0;

    int64_t pauseTimeMillis_ = 0;
    uint64_t CurUnscaledFrame_ = 0;
    float UnscaledElsp = 0;
    uint64_t CurScaledFrame_ = 0;
    float ScaledElsp = 0;
};

}  // namespace Tovrel
