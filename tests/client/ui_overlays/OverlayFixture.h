/*
 * Shared setup for the overlay tests: it puts the process-wide singletons back to a blank state
 * and then feeds them known templates, texts and an event sink. Events travel from the overlays
 * through the registered Lua manager into a static list, which tests count afterwards. The
 * overlays keep their state in statics, so a test resets first, then sets resources and language,
 * and resets again at the end.
 */
#pragma once
// The native overlays under test: the interface root and the built-in
// templates from the sample's packaged resources, bundle and hint strings in
// the language module, and a Lua manager that records the global events.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/startup/language/LanguageModule.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/UI_MessageBox_Update.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/Other/WaitOperation.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "engine/content/Resources.h"
#include "engine/scene/Prototype.h"
#include "engine/core/Screen.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestPaths.h"

namespace overlaytest {

// Records the global events the overlays raise.
class EventLuaManager : public LuaManager {
public:
    // Static, so the list can be read without the manager instance and lives on after it;
    // ResetOverlays() has to empty it between tests.
    static inline std::vector<std::pair<std::string, bool>> events;
    void InitStart() override {}
    std::optional<LuaArgs> CallFunction(const std::string& funcName,
                                        std::span<const engine::lua::LuaValue> args) override {
        // Calls of another shape are dropped without a record, and the script side gets no result
        // either way.
        if (funcName == "EventManager.OnGlobalEvent" && args.size() == 2 && args[0].IsString())
            events.emplace_back(args[0].ToStringRef(), args[1].ToBool());
        return std::nullopt;
    }
};

inline void ResetOverlays() {
    Facade::ResetForTests();
    UI_MessageBox_Manager::ResetForTests();
    UI_Waiting_Panel_Manager::ResetForTests();
    UI_FadeInOut_Manager::ResetForTests();
    WaitOperation::ResetForTests();
    Tovrel::PanelManager::Clear();
    UIManager::ResetForTests();
    ScalerAdjust::ResetForTests();
    EventLuaManager::events.clear();
}

// Bundle strings 5, 6, 10 and hint texts 212 and 3001.
inline void SetLanguage() {
    using namespace KrelGame::Language;
    LanguageConfig en;
    en.Language = engine::SystemLanguage::English;
    // The position in the list is the string's number, so the fillers matter: "OK" must stay at
    // index 5, "Cancel" at 6 and "Notice" at 10.
    en.BundleStringList = {"b0", "b1", "b2", "b3", "b4", "OK", "Cancel", "b7", "b8", "b9", "Notice"};
    LanguageModule::Instance().Init1({{en}}, {{"English"}, {}});
    LanguageModule::Instance().SetStringConfigDict({{"HINT", {{212, "Tips"}, {3001, "Retry the download?"}}}});
}

inline void UseBuiltInResources() {
    engine::Prototype::InstallAssetReader();  // as the client's main installs it
    engine::Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
}

inline void RegisterEventRecorder() {
    if (!engine::GameObject::Find("GameManager")) engine::GameObject::Create("GameManager");
    AppFacade::Instance().AddManager<EventLuaManager>("LuaManager");
}

inline int CountEvents(bool visible) {
    int n = 0;
    for (auto& [name, v] : EventLuaManager::events)
        if (name == "OnWaittingPanelVisible" && v == visible) ++n;
    return n;
}

// Invokes the click event directly, so a hidden button can be pressed too. A failed ASSERT here
// leaves only this helper; the calling test goes on.
inline void Press(const engine::Ref<engine::GameObject>& button) {
    ASSERT_NE(button.Get(), nullptr);
    auto* b = button->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr);
    b->onClick().Invoke();
}

}  // namespace overlaytest
