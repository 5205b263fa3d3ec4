/*
 * Drives a preview of dialogue stages: it turns an index into an actor or tamer id from the config
 * tables and hands that, with the display settings, to Lua. The first play happens once the game
 * manager is initialized, and later ones come from the buttons. TamerMode decides which table and
 * which index are in use.
 */
#include "client/actor/Dialogue/DialogueSceneTest.h"

#include <span>

#include "client/actor/Dialogue/DialogueStep.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/Util.h"
#include "engine/core/Format.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/Log.h"

namespace {

using KrelGame::Utilities::ConfigTable;

// Each table is read once per run.
struct Tables {
    // Kept apart from the pointers, so a failed load also counts as read and is not repeated each
    // time.
    bool unitRead = false, trainerRead = false;
    std::unique_ptr<ConfigTable> unit, trainer;
};
Tables& TheTables() {
    static Tables tables;
    return tables;
}

ConfigTable* ReadOnce(bool& read, std::unique_ptr<ConfigTable>& table, const char* name) {
    if (!read) {
        // Set before the load, so a missing file is tried once.
        read = true;
        auto bytes = KrelGame::Resource::ResourceModule::LoadMultiVersionConfigBytes(name);
        if (bytes && !bytes->empty()) table = KrelGame::Utilities::JsonManager::Parse2Table(std::span<const uint8_t>(*bytes));
    }
    return table.get();
}

}  // namespace

void DialogueSceneTest::ResetTablesForTests() { TheTables() = Tables{}; }

int32_t DialogueSceneTest::ActorId() {
    Tables& t = TheTables();
    ConfigTable* table = ReadOnce(t.unitRead, t.unit, "normal/Unit");
    if (!table || table->Count() == 0) return 0;
    const int32_t last = table->Count() - 1;
    // The index is first clamped to the table, then walked up to an id of at least ActorIDMin and
    // back down from ids at or above ActorIDMax, which is exclusive. With ids 50, 101, 102 and the
    // default limits, index 0 moves to 1 and gives 101. The corrected index is stored, so the
    // buttons continue from there.
    if (ActorIndex < 0) ActorIndex = 0;
    if (ActorIndex > last) ActorIndex = last;
    while (ActorIndex < last && table->GetId(ActorIndex) < ActorIDMin) ++ActorIndex;
    while (ActorIndex > 0 && table->GetId(ActorIndex) >= ActorIDMax) --ActorIndex;
    return table->GetId(ActorIndex);
}

int32_t DialogueSceneTest::TamerId() {
    Tables& t = TheTables();
    ConfigTable* table = ReadOnce(t.trainerRead, t.trainer, "normal/Trainer");
    const int32_t count = table ? table->Count() : 0;
    // No clamping here, unlike the actor index: an index outside the table is logged and gives id
    // 0.
    if (TamerIndex < 0 || TamerIndex >= count) {
        engine::Log::Error(engine::Format("LoadTamerCofig Error:_index {0} out of range({1})!", TamerIndex, count));
        return 0;
    }
    return table->GetId(TamerIndex);
}

void DialogueSceneTest::Play() {
    // Exactly one of the two ids is looked up; the other is passed as 0.
    const int32_t actorId = TamerMode ? 0 : ActorId();
    const int32_t tamerId = TamerMode ? TamerId() : 0;
    using engine::lua::LuaValue;
    // The Lua function receives these by position, so their order must match its parameters.
    // ActorPos goes as two numbers, the other vectors whole, and antiAliasing as its sample count.
    Tovrel::Util::CallMethod(
        DialogueStep::m_sLuaActionBaseName, "CustomPlayStage",
        {LuaValue(DialogueID), LuaValue(actorId), LuaValue(ActorPos.x), LuaValue(ActorPos.y), LuaValue(ActorScale),
         LuaValue(tamerId), LuaValue(RawImageSize), LuaValue(RawImageAnchoredPosition), LuaValue(RenderTextureSizeRatio),
         LuaValue(ModelPosToCamera), LuaValue(ModelRotate), LuaValue(int32_t(antiAliasing))});
}

void DialogueSceneTest::DrawButtons() {
    using engine::GuiRect;
    using engine::ImmediateGui;
    if (ImmediateGui::Button(GuiRect{100, 60, 200, 80}, "Reload")) Play();
    if (ImmediateGui::Button(GuiRect{100, 160, 200, 80}, "Pre")) {
        int32_t& index = TamerMode ? TamerIndex : ActorIndex;
        if (index > 0) --index;
        Play();
    }
    if (ImmediateGui::Button(GuiRect{300, 160, 200, 80}, "Next")) {
        int32_t& index = TamerMode ? TamerIndex : ActorIndex;
        // No upper limit here: ActorId pulls the index back to the last row, while TamerId reports
        // it.
        ++index;
        Play();
    }
}

void DialogueSceneTest::Update() {
    if (!played_ && Tovrel::GameManager::initialize) {
        // Set before Play, so the automatic start happens once; the buttons are drawn in every
        // update, even before it.
        played_ = true;
        Play();
    }
    DrawButtons();
}
