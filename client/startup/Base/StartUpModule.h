#pragma once
// The single persistent object that keeps the running start-up steps, ticks
// them every frame (most recently registered first), holds the host's
// callbacks and offers the entry points of steps 1 to 7.
//
// At most one running step per class: the key is the step object's exact
// runtime class. Registration is refused, silently, while a stop of all
// steps runs; registering a class twice or unregistering a class that is not
// registered is only logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/Base/StartUpStep.h"
#include "client/startup/Utility/AppBuildInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp {

class StartUpModule : public engine::Behaviour {
public:
    static inline MessageOkCancelCallBack messageOkCancelCallBack;
    static inline MessageOkCallBack messageOkCallBack;
    static inline GotoStep2CallBack OnGotoStep2CallBack;
    static inline LogoutCallBack OnLogoutCallBack;
    static inline engine::Ref<StartUpModule> instance;
    static inline std::vector<std::type_index> RunningSteps;
    static inline std::unordered_map<std::type_index, std::shared_ptr<StartUpStep>> runnigStartUpSteps;
    static inline bool OnLogouting = false;
    static inline bool OnStopping = false;

    // The host's registration; called again after each restart, when the
    // existing object is kept and the callbacks replaced.
    static void Init(MessageOkCallBack msg1, MessageOkCancelCallBack msg2, LogoutCallBack logoutCallBack,
                     GotoStep2CallBack gotoStep2CallBack, std::optional<AppBuildInfo> buildInfo);

    static void Step1_ShowLogo(std::shared_ptr<StartUpStep> step);
    static void Step2_StartLanguageSystem1(std::shared_ptr<StartUpStep> step);
    static void Step3_VersionLocation(std::shared_ptr<StartUpStep> step);
    static void Step4_1_StartResourceSystem(std::shared_ptr<StartUpStep> step);
    static void Step5_AssetsUpdate(std::shared_ptr<StartUpStep> step);
    static void Step6_StartLanguageSystem2(std::shared_ptr<StartUpStep> step);
    // Registered without the end wrapper: the login step stays registered
    // until a stop of all running steps.
    static void Step7_Login(std::shared_ptr<StartUpStep> step);

    // Stops every running step and empties the registry. Whatever a step's
    // stop does (even fail or be cut short), the registry ends empty and
    // registration is allowed again.
    static engine::Routine OnStop();

    // Logout, back to step 2 and cache clearing.
    static void OnLogout(int32_t reason, int32_t reasonCode);
    static void Logout();
    static void GotoStep2(std::function<void()> callback);
    static bool ClearCache(std::function<void()> callback);
    static bool CheckAfterForceUpdate(bool isABEncryption);

    // Drops every class-wide state (tests, between runs of the loop).
    static void ResetForTests();

    void Update() override;
    void OnDestroy() override;

private:
    static bool RegisterRunningStep(std::type_index type);
    static void RegisterRunningStep(const std::shared_ptr<StartUpStep>& step);
    static bool UnRegisterRunningStep(std::type_index type);
    static void UnRegisterRunningStep(StartUpStep* step);
    static void StepEndWrapper(StartUpStep* step, const StepEndCallBack& callBack);
    static void StartStep(std::shared_ptr<StartUpStep> step);
    static std::shared_ptr<StartUpStep> RunningStep(std::type_index type);
    static engine::Routine LogoutRoutine();
    static engine::Routine GotoStep2Routine(std::function<void()> callback);

    // Steps that left the registry stay alive until the next tick: a step
    // completes from inside its own calls.
    static inline std::vector<std::shared_ptr<StartUpStep>> retiredSteps_;
};

}  // namespace KrelGame::StartUp
