// What the scripts reach of the characters: the actor's members and properties, its animation controller with its
// constructor, the node, animation and voice types, and the battle stage's effect members.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/actor/Actor/ActorComponents.h"
#include "client/actor/Actor/AnimationCtrl.h"
#include "client/actor/Actor/AudioCtrl.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "engine/animation/Animation.h"
#include "engine/ui/Renderers.h"
#include "tests/client/script/LuaClientFixture.h"

namespace krel::test {
namespace {

using KrelGame::QuorlActorCtrl;

// One actor is built natively and handed to Lua under the global name actor, so a test can change
// it from a chunk and check the result through the native pointer, or the other way round.
class ActorScripts : public LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        PackScripts({{"Main.lua", "function Main() end"}});
        MakeLuaManager()->InitStart();
        ASSERT_TRUE(manager->HasState());
        engine::GameObject* go = engine::GameObject::Create("m01");
        auto* anim = go->AddComponent<engine::Animation>();
        // With automatic play off, a playing clip is one the actor's controller chose.
        anim->SetPlayAutomatically(false);
        for (const char* name : {"Ani_m01_Idle_01", "Ani_m01_Skill_03"}) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->SetName(name);
            clip->SetLength(1);
            anim->AddClip(engine::AssetHandle<engine::AnimationClip>(clip), name);
        }
        // Body is the only renderer on this model and keeps a zero local offset, so the bounds
        // follow the actor's own position.
        engine::GameObject* body = engine::GameObject::Create("Body");
        body->transform()->SetParent(go->transform(), false);
        body->AddComponent<engine::MeshRenderer>();
        // The height of 5 is what a script reads back while the actor is hidden: the transform is
        // then at 5 - 1000 = -995, and the property adds the 1000 again.
        go->transform()->SetPosition({0, 5, 0});
        actor = go->AddComponent<QuorlActorCtrl>();
        // This actor comes from no pool, so its release function just deactivates the object; the
        // release check at the end of the members test reads that flag.
        actor->SetReleaseFunc([](engine::GameObject* o) { o->SetActive(false); });
        actor->Initialize(3, 1);
        manager->Lua()->Set("actor", actor);
    }
    // Returns the chunk's first result as text. Further results are dropped, so chunks join
    // several values with "..", and a chunk that returns nothing gives "(no result)".
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
    QuorlActorCtrl* actor = nullptr;
};

TEST_F(ActorScripts, TypesCarryTheirNumbers) {
    // Scripts see these types as plain numbers, so a renumbered native enum would change what
    // existing scripts ask for.
    EXPECT_EQ(Run("return AnimType.IDLE .. ',' .. AnimType.DISPLAY_07 .. ',' .. AnimType.NONE"), "0,50,52");
    EXPECT_EQ(Run("return RootType.ROOT .. ',' .. RootType.SOCKET_001 .. ',' .. RootType.SOCKET_020 .. ',' .. "
                  "RootType.MOUTH_01"),
              "0,7,26,32");
    EXPECT_EQ(Run("return VoiceType.None .. ',' .. VoiceType.EvoAfter .. ',' .. VoiceType.Skill10"), "0,5,15");
}

TEST_F(ActorScripts, TheActorsMembersAndPropertiesReachTheNativeActor) {
    const char* members[] = {"Initialize", "DoEmotion",  "PlayAnim",        "StopAnim",  "PauseAnime",
                             "Sample",     "IsPlayingAnim", "IsPlayingAnyAnim", "PlaySpeIdle", "Hurt",
                             "Die",        "GetRoot",    "PlayEffect",      "GetNodePosition", "Show",
                             "Pause",      "Release",    "PlayVoice",       "RandomPlayVoice", "SetActorLayer",
                             "GetBounds"};
    // This only looks each member up and does not call it, so a missing binding shows up by name
    // without side effects on the actor.
    for (const char* m : members) EXPECT_EQ(Run(std::string("return type(actor.") + m + ")"), "function") << m;
    // pcall answers false because reading IsShow raises an error; a property that merely read as
    // nil would give true.
    EXPECT_EQ(Run("return tostring(pcall(function() return actor.IsShow end))"), "false") << "native only";

    EXPECT_EQ(Run("actor.ForceID = 9 actor.FormationID = 4 return actor.ForceID .. ',' .. actor.FormationID"), "9,4");
    EXPECT_EQ(actor->ForceID, 9);
    Run("actor.EyeRowCol = Vector2.New(4, 2)");
    EXPECT_EQ(actor->EyeRowCol, engine::Vector2(4, 2));
    // Hidden, the position reads and writes through the hiding depth.
    EXPECT_EQ(Run("actor:Show(false) local p = actor.ActorPosition return tostring(p.y)"), "5");
    // The actor is still hidden from the chunk before, so the height of 7 lands on the transform
    // as 7 - 1000 = -993.
    Run("actor.ActorPosition = Vector3.New(1, 7, 0)");
    EXPECT_EQ(actor->transform()->position(), engine::Vector3(1, -993, 0));
    EXPECT_EQ(Run("return tostring(actor:GetRoot(RootType.BODY).name)"), "Body");
    EXPECT_EQ(Run("return tostring(actor:GetRoot(RootType.HEAD))"), "nil");
    EXPECT_EQ(Run("return tostring(actor == actor)"), "true");
    // Unlike ActorPosition, the bounds are not corrected for hiding: they report where the
    // renderer really is.
    EXPECT_EQ(Run("return tostring(actor:GetBounds().center.y)"), "-993");

    // The controller is a property the scripts may replace with one they build.
    EXPECT_EQ(Run("return tostring(actor.m_kAnimCtrl:CallAnim(AnimType.SKILL3, 0, 0, 1.5))"), "0");
    // CallAnim also returns 0 when it finds nothing to play, so the clip name is the proof that
    // the skill started.
    EXPECT_EQ(actor->m_kAnimCtrl->CurAnimName(), "Ani_m01_Skill_03");
    // A controller built by a script needs SetAnimNames before it can map types to clips, which
    // the length query below relies on. The 0.3 is stored as a float, so Lua reads it back widened
    // to a double, with the rounding visible.
    EXPECT_EQ(Run("local c = AnimationCtrl.New(actor) c:SetAnimNames() c.fFadeTime = 0.3 actor.m_kAnimCtrl = c "
                  "return tostring(actor.m_kAnimCtrl.fFadeTime)"),
              "0.30000001192093");
    EXPECT_FLOAT_EQ(actor->m_kAnimCtrl->fFadeTime, 0.3f);
    EXPECT_EQ(Run("return tostring(actor.m_kAnimCtrl:GetAnimLength(AnimType.IDLE))"), "1");
    EXPECT_EQ(Run("return tostring(actor:PlayVoice(VoiceType.Idle1))"), "nil") << "no voices on this model";
    Run("actor:Release()");
    EXPECT_FALSE(actor->gameObject()->activeSelf());
}

TEST_F(ActorScripts, TheBattleStageOffersItsEffects) {
    EXPECT_EQ(Run("return QuorlBattleEngine.GetPSRoot().name"), "ParticleSystemRoot");
    EXPECT_EQ(Run("return type(QuorlBattleEngine.CreateEffect) .. type(QuorlBattleEngine.PlayEffectOnPosition)"),
              "functionfunction");
    // An unknown effect name comes back to the script as nil, so callers have to expect that.
    EXPECT_EQ(Run("return tostring(QuorlBattleEngine.PlayEffectOnPosition('NoSuchFx', 1, 2, 3, 0))"), "nil");
}

// A model packed the way content ships it: clip and voice records in its bundle, the template naming them.
class PackedModel : public LuaClientFixture {
protected:
    // The component types are registered and all source files written before PackScripts runs,
    // because the packed bundle is made from what is there at that moment.
    void SetUp() override {
        LuaClientFixture::SetUp();
        RegisterActorComponents();
        const char* clips[][2] = {{"Ani_m01_Idle_01", "1"}, {"Ani_m01_Atk_01", "0.8"}, {"Ani_m01_Hurt_01", "0.5"}};
        std::string states;
        for (auto& c : clips) {
            // Lengths are kept as text because they are pasted straight into the JSON. The loop
            // also collects one reference per clip, comma-separated, for the template's clip list.
            sources.Write(std::string("models/m01/") + c[0] + ".anim",
                          std::string(R"({"length": )") + c[1] + R"(, "legacy": true})");
            states += std::string(states.empty() ? "" : ", ") + R"({"bundle": "m01.quorl3d", "asset": ")" + c[0] + "\"}";
        }
        // The second voice spells the actor as M01 on purpose, to show that the case of the name
        // does not matter when voices are matched to the model.
        for (const char* v : {"vo_m01_idle_01", "vo_M01_Skill_02"})
            sources.Write(std::string("models/m01/") + v + ".audioclip", R"({"length": 1})");
        // Body sits directly under the root, while Socket_Head is one level down under Bones, so
        // the two nodes exercise both ways of finding a node. The references use the bundle name
        // with its extension, though the pack list below gives it without.
        sources.Write("models/m01/m01.prefab", R"({"format": "krel-template", "version": 1, "root": {"id": 1,
            "name": "m01", "components": [
              {"type": "Animation", "id": 2, "fields": {"playAutomatically": false, "clips": [)" + states + R"(]}},
              {"type": "AudioCtrl", "id": 3, "fields": {"Clips": [
                 {"bundle": "m01.quorl3d", "asset": "vo_m01_idle_01"},
                 {"bundle": "m01.quorl3d", "asset": "vo_M01_Skill_02"}]}}],
            "children": [{"id": 10, "name": "Body"}, {"id": 11, "name": "Bones", "children": [
                {"id": 12, "name": "Socket_Head"}]}]}})");
        PackScripts({{"Main.lua", "function Main() end"}},
                    nlohmann::json::parse(R"({"bundles": [{"name": "m01", "assets": [{"folder": "models/m01"}]}]})"));
        MakeLuaManager()->InitStart();
        ASSERT_TRUE(manager->HasState());
    }
};

TEST_F(PackedModel, TheFactorysActorPlaysItsClipsAndKnowsItsVoicesAndNodes) {
    KrelGame::QuorlActorCtrl* actor = nullptr;
    // A separate flag tells a callback that delivered a null actor from one that never came.
    bool called = false;
    KrelGame::Resource::ResourceModuleHelper::LoadPrefabAsyncAndCreateActorCtrl(
        1, 2, 0, 0, 0, 0, 1, "m01", 100,
        [&](KrelGame::QuorlActorCtrl* a) {
            actor = a;
            called = true;
        },
        "Default");
    // The callback captures these locals by reference, so the loop has to run it before the test
    // body ends.
    ASSERT_TRUE(loop().StepUntil([&] { return called; }, 60));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->m_kAnimCtrl->ActorName(), "m01");
    // Nobody asked for an animation here; the idle was started while the actor was being set up.
    EXPECT_TRUE(actor->IsPlayingAnim(int32_t(KrelGame::AnimType::IDLE)));
    EXPECT_EQ(actor->m_kAnimCtrl->Names(int32_t(KrelGame::AnimType::ATTACK)),
              std::vector<std::string>{"Ani_m01_Atk_01"});
    // The 0.5 comes from the packed clip record, so this shows that the clip itself was loaded and
    // not just its name.
    EXPECT_FLOAT_EQ(actor->m_kAnimCtrl->GetAnimLength(int32_t(KrelGame::AnimType::HURT)), 0.5f);
    ASSERT_NE(actor->GetAudioCtrl(), nullptr);
    EXPECT_NE(actor->GetAudioCtrl()->GetClip(int32_t(KrelGame::VoiceType::Idle1), false), nullptr);
    EXPECT_NE(actor->GetAudioCtrl()->GetClip(int32_t(KrelGame::VoiceType::Skill2), false), nullptr);
    EXPECT_NE(actor->GetRoot(int32_t(KrelGame::RootType::HEAD)), nullptr) << "found by searching";
    EXPECT_NE(actor->GetRoot(int32_t(KrelGame::RootType::BODY)), nullptr);
}

}  // namespace
}  // namespace krel::test
