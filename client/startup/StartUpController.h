#pragma once
// The start-up host: the component the first scene carries. It offers the
// steps their host services (boxes, progress bar, checks of step 3) and is
// where the back-to-step-2 and cache-clearing flows end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace KrelGame::StartUp {

class StartUpController : public engine::Behaviour {
public:
    // The single host (null before one is created).
    static StartUpController* Instance() { return _instance.Get(); }
    static inline engine::Ref<StartUpController> _instance;
    // What the scripts read as `instance`.
    static StartUpController* instance() { return _instance.Get(); }

    static inline std::string debugFileName = "debug.json";
    std::vector<std::string> otherConfigFileNames{debugFileName};

    bool _isLogout = false;
    bool canUnload = true;
    float m_ToPectValue = 0.0f;
    std::string locatedGroup;
    bool need_download_update = false;

    // Util.DataPath + the located group + "/" + the debug file name.
    std::string DebugFilePath() const;

    void Awake() override;
    void OnDestroy() override;

    static void ResetForTests();
};

}  // namespace KrelGame::StartUp
