// Characters on the virtual clock: pooled actors built from models made in code, played by animation type, heard
// through the sound manager, hidden, hurt and killed, with effects at their nodes and their shadow enrolment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/actor/Actor/ActorComponents.h"
#include "client/actor/Actor/AnimationCtrl.h"
#include "client/actor/Actor/AudioCtrl.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Actor/RoleExpressionCtrl.h"
#include "client/platform/Audio/AudioManager.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "engine/animation/Animation.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Material.h"
#include "engine/content/Shader.h"
#include "engine/content/Texture2D.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/Renderers.h"
#include "tests/client/resource/ResourceFixture.h"

namespace restest {
namespace {

using engine::AnimationState;
using engine::GameObject;
using engine::Vector3;
using engine::WrapMode;
using KrelGame::AnimationCtrl;
using KrelGame::AnimType;
using KrelGame::AudioCtrl;
using KrelGame::QuorlActorCtrl;
using KrelGame::QuorlBattleEngine;
using KrelGame::RootType;
using KrelGame::VoiceType;

// The actor and its controllers take plain integers, which scoped enums do not convert to by
// themselves. These three shorten the casts, and tests can still pass raw numbers outside the
// enums.
constexpr int32_t T(AnimType t) { return int32_t(t); }
constexpr int32_t N(RootType t) { return int32_t(t); }
constexpr int32_t V(VoiceType t) { return int32_t(t); }

// Name and length in seconds of a clip that Model turns into an engine clip.
struct Clip {
    std::string name;
    float length;
};

// Tests compute with these lengths, so changing one shifts their expected times. There is
// deliberately no walk clip and no Display_07, which the fallback and out-of-range cases use.
const std::vector<Clip> kFullClips = {
    {"Ani_m01_Idle_01", 1.0f},  {"Ani_m01_Atk_01", 0.8f},   {"Ani_m01_Born_01", 2.0f},
    {"Ani_m01_Skill_03", 1.5f}, {"Ani_m01_Won_01", 1.2f},   {"Ani_m01_Death_01", 3.0f},
    {"Ani_m01_Hurt_01", 0.5f},  {"Ani_m01_Idle_Spe_01", 1.0f}, {"Ani_m01_Display_06", 0.7f},
};

// Builds a model in code, pools it under a name and spawns actors from that pool. Tests then step
// the clock by frames and compare the controller's answers with the live animation states.
class ActorTest : public ResourceFixture {
protected:
    // Facade, immediate GUI and sampler keep state between tests, so each is emptied here. The
    // fixed seed makes random draws repeat from run to run.
    void SetUp() override {
        ResourceFixture::SetUp();
        engine::RegisterCanvasTypes();
        RegisterActorComponents();
        Facade::ResetForTests();
        engine::ImmediateGui::ResetForTests();
        engine::AnimationSampler::ResetForTests();
        engine::Random::InitState(7);
    }
    // Render features list actors by pointer, so they are disposed before the base fixture tears
    // the rest down. The facade is emptied last, so that a manager added by a test does not reach
    // the next one.
    void TearDown() override {
        engine::RenderPipeline::Instance().DisposeFeatures();
        ResourceFixture::TearDown();
        Facade::ResetForTests();
    }

    // A model template: the clips on its animation component, and the nodes the actor looks for (the chest
    // one deep under a skeleton, found only by searching), eye and mouth renderers.
    GameObject* Model(const std::string& name, const std::vector<Clip>& clips, bool withNodes = true) {
        GameObject* root = GameObject::Create(name);
        auto* anim = root->AddComponent<engine::Animation>();
        // Clips must start through the controller, or a test could not tell its choice from the
        // component's own automatic play.
        anim->SetPlayAutomatically(false);
        for (const Clip& c : clips) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->SetName(c.name);
            clip->SetLength(c.length);
            clip->SetLegacy(true);
            anim->AddClip(engine::AssetHandle<engine::AnimationClip>(clip), c.name);
        }
        // Without nodes the model has no renderers either, which the empty-bounds check depends
        // on. Even with nodes there is no head socket, so HEAD serves as the missing node.
        if (withNodes) {
            Child(root, "Body");
            GameObject* hips = Child(Child(root, "Armature"), "Hips");
            Child(hips, "Bip01 Spine1");
            for (const char* face : {"Eye_01", "Eye_02", "Mouth_01"}) Child(hips, face)->AddComponent<engine::MeshRenderer>();
        }
        // The template itself stays inactive; the actors under test are the ones spawned from its
        // pool.
        root->SetActive(false);
        return root;
    }
    // Passing false keeps the local pose, so a new child sits exactly at its parent until a test
    // moves it.
    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // The first call for a name makes the pool from tpl. Later calls for that name take from the
    // existing pool and ignore tpl, which may then be null, so two different models need two
    // different names.
    QuorlActorCtrl* Spawn(const std::string& name, GameObject* tpl, Vector3 at = {1, 2, 3}) {
        if (!pools->CheckPoolExist(name)) {
            ResourceModule::AddIfNotPreload(name, false);
            pools->CreatePool(name, tpl, 0, false, QuorlBattleEngine::GetActorRoot(), 10);
        }
        return ResourceModuleHelper::LoadPrefabSyncAndCreateActorCtrl(1, 2, at.x, at.y, at.z, 0, 1, name, 100, "Default");
    }
    // Intended for one call per test: a second one would build another model that the existing m01
    // pool never looks at.
    QuorlActorCtrl* Full() { return Spawn("m01", Model("m01", kFullClips)); }
    // Returns the component's live state, so a pointer fetched before a call shows what the call
    // changed.
    static AnimationState* State(QuorlActorCtrl* a, const std::string& name) {
        return a->GetComponent<engine::Animation>()->GetState(name);
    }
    // With the default step, ten frames make one second of virtual time.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

TEST_F(ActorTest, ActorNameAndFallbacksFollowTheFirstClip) {
    QuorlActorCtrl* a = Spawn("small", Model("small", {{"Ani_m01_Idle_01", 1}, {"Ani_m01_Atk_01", 1}}));
    AnimationCtrl& c = *a->m_kAnimCtrl;
    // The pool is called small, yet the actor's name is taken from the middle of the clip name
    // Ani_m01_Idle_01.
    EXPECT_EQ(c.ActorName(), "m01");
    EXPECT_EQ(c.Names(T(AnimType::ATTACK)), std::vector<std::string>{"Ani_m01_Atk_01"});
    // There is no walk clip, so the type resolves to the idle.
    EXPECT_EQ(c.Names(T(AnimType::WALK)), std::vector<std::string>{"Ani_m01_Idle_01"});
    EXPECT_EQ(c.Names(T(AnimType::NONE)), std::vector<std::string>{"Ani_m01_Idle_01"});
    // Initialize played the idle.
    EXPECT_TRUE(a->IsPlayingAnim(T(AnimType::IDLE)));

    c.CallAnim(T(AnimType::WALK));
    AnimationState* idle = State(a, "Ani_m01_Idle_01");
    EXPECT_EQ(idle->wrapMode(), WrapMode::Loop);
    EXPECT_EQ(idle->layer(), 1);
    // The same clip is behind both types, but stopping by the type that merely borrowed it leaves
    // it running; stopping by the idle type ends it.
    c.Stop(T(AnimType::WALK));
    EXPECT_TRUE(idle->enabled()) << "a type that fell back to the idle never stops it";
    c.Stop(T(AnimType::IDLE));
    EXPECT_FALSE(idle->enabled());

    // A period tag names its own clip, and falls back to the untagged idle without one.
    c.SetAnimName(T(AnimType::ATTACK), "S2");
    EXPECT_EQ(c.Names(T(AnimType::ATTACK)), std::vector<std::string>{"Ani_m01_Idle_01"});
}

TEST_F(ActorTest, ModelWithoutClipStatesPlaysNothingAndSaysSo) {
    QuorlActorCtrl* a = Spawn("bare", Model("bare", {}));
    EXPECT_EQ(a->m_kAnimCtrl->ActorName(), "");
    // With an empty actor name the fallback is still put together as "Ani_" + "" + "_Idle_01",
    // hence the double underscore.
    EXPECT_EQ(a->m_kAnimCtrl->Names(T(AnimType::SKILL5)), std::vector<std::string>{"Ani__Idle_01"});
    // Spawning already tried to play the idle, which this model lacks, so the log is cleared to
    // make the next line's message belong to this call.
    Log().Clear();
    EXPECT_EQ(a->m_kAnimCtrl->CallAnim(T(AnimType::SKILL5)), 0);
    EXPECT_TRUE(Log().HasPart("no this anim:Ani__Idle_01"));
    EXPECT_FLOAT_EQ(a->m_kAnimCtrl->GetAnimLength(T(AnimType::IDLE)), 0);
    EXPECT_FALSE(a->IsPlayingAnyAnim());
}

TEST_F(ActorTest, PlayRulesSetWrapLayerSpeedAndFades) {
    QuorlActorCtrl* a = Full();
    AnimationCtrl& c = *a->m_kAnimCtrl;
    AnimationState* born = State(a, "Ani_m01_Born_01");
    // Speed and time are set to odd values first, so that the resets done by the born rule can be
    // seen. The call also asks for a 0.5 s fade and speed 2, and neither is honoured.
    born->SetSpeed(3);
    born->SetTime(1.5f);
    c.CallAnim(T(AnimType::BORN), 0.5f, WrapMode::Default, 2);
    EXPECT_FLOAT_EQ(born->weight(), 1) << "cuts in without fading";
    EXPECT_FLOAT_EQ(born->time(), 0);
    EXPECT_FLOAT_EQ(born->speed(), 1);
    EXPECT_EQ(born->layer(), 1);
    EXPECT_EQ(born->wrapMode(), WrapMode::Once);

    AnimationState* skill = State(a, "Ani_m01_Skill_03");
    c.CallAnim(T(AnimType::SKILL3), 0.12f, WrapMode::Default, 1.5f);
    EXPECT_EQ(skill->wrapMode(), WrapMode::Once);
    EXPECT_FLOAT_EQ(skill->speed(), 1.5f);
    EXPECT_LT(skill->weight(), 1) << "fades in over the given time";
    c.CallAnim(T(AnimType::SKILL3), 0.12f, WrapMode::Loop, 1);
    EXPECT_EQ(skill->wrapMode(), WrapMode::Loop) << "the caller's wrap mode counts for skills";

    AnimationState* win = State(a, "Ani_m01_Won_01");
    // The win rule keeps the state's own speed and picks its own wrap mode: the requested 1.5 and
    // Loop are both ignored.
    win->SetSpeed(0.8f);
    c.CallAnim(T(AnimType::WIN1), 0.12f, WrapMode::Loop, 1.5f);
    EXPECT_FLOAT_EQ(win->speed(), 0.8f);
    EXPECT_EQ(win->wrapMode(), WrapMode::ClampForever);

    // Death stops everything, cuts in on its own layer and holds its last frame.
    c.CallAnim(T(AnimType::DIE));
    AnimationState* death = State(a, "Ani_m01_Death_01");
    EXPECT_FALSE(skill->enabled());
    EXPECT_FALSE(win->enabled());
    EXPECT_EQ(death->layer(), 2);
    EXPECT_FLOAT_EQ(death->weight(), 1);
    // Forty frames are 4 s, well past the 3 s clip, so an unclamped state would have stopped or
    // wrapped by now.
    Frames(40);
    EXPECT_TRUE(death->enabled());
    EXPECT_FLOAT_EQ(death->time(), 3.0f);
    EXPECT_EQ(c.CurAnimName(), "Ani_m01_Death_01");
}

TEST_F(ActorTest, TypesWithoutARuleAndOutsideTheTableLogAndPlayNothing) {
    QuorlActorCtrl* a = Full();
    AnimationCtrl& c = *a->m_kAnimCtrl;
    // The idle started at spawn is stopped first; otherwise the IsPlaying check below would see it
    // and fail.
    c.Stop();
    struct Case {
        int32_t type;
        const char* line;
    };
    // DISPLAY_06 has a clip but no play rule, DISPLAY_07 has neither, and 99 and -1 lie outside
    // the table. Types with a name are logged by name, the others by number.
    for (const Case& k : {Case{T(AnimType::DISPLAY_06), "Out of range!DISPLAY_06"},
                          Case{T(AnimType::DISPLAY_07), "Out of range!DISPLAY_07"}, Case{99, "Out of range!99"},
                          Case{-1, "Out of range!-1"}}) {
        // Clearing for each case keeps a line logged by an earlier one from satisfying this check.
        Log().Clear();
        EXPECT_EQ(c.CallAnim(k.type), 0);
        EXPECT_TRUE(Log().Has(engine::LogType::Error, k.line)) << k.line;
        EXPECT_FALSE(c.IsPlaying());
    }
    // The display clips still have lengths and sampling.
    EXPECT_FLOAT_EQ(c.GetAnimLength(T(AnimType::DISPLAY_06)), 0.7f);
    // The clip is 0.7 s long, so sampling at 1.0 leaves 1.0 - 0.7 = 0.3.
    a->Sample(T(AnimType::DISPLAY_06), 1.0f);
    ASSERT_FALSE(engine::AnimationSampler::Recorded().empty());
    EXPECT_NEAR(engine::AnimationSampler::Recorded().back().time, 0.3f, 1e-5);
}

TEST_F(ActorTest, LengthsAndSamplingReduceByWholeLengths) {
    QuorlActorCtrl* a = Full();
    AnimationCtrl& c = *a->m_kAnimCtrl;
    AnimationState* idle = State(a, "Ani_m01_Idle_01");
    struct Case {
        float time, remain;
    };
    // The remainder is the length minus the time within the current round: 2.25 is 0.25 into the
    // third round, leaving 0.75. A time on a whole multiple of the length counts as finished and
    // gives 0, not a full length.
    for (const Case& k : {Case{0.25f, 0.75f}, Case{2.25f, 0.75f}, Case{2.0f, 0.0f}, Case{1.0f, 0.0f}}) {
        idle->SetTime(k.time);
        EXPECT_NEAR(c.GetRemainLength(T(AnimType::IDLE)), k.remain, 1e-5) << k.time;
    }
    // A huge time is one remainder, not a long loop.
    idle->SetTime(1e7f + 0.5f);
    // Floats of this size lie a whole unit apart, so the exact remainder says little and just its
    // sign is checked.
    EXPECT_GE(c.GetRemainLength(T(AnimType::IDLE)), 0);

    // A clip of length 0 has no rounds to divide by; both the remaining length and the sampled
    // time must come out as 0.
    QuorlActorCtrl* z = Spawn("zero", Model("zero", {{"Ani_z_Idle_01", 0}}));
    State(z, "Ani_z_Idle_01")->SetTime(3);
    EXPECT_FLOAT_EQ(z->m_kAnimCtrl->GetRemainLength(T(AnimType::IDLE)), 0);
    z->Sample(T(AnimType::IDLE), 5);
    EXPECT_FLOAT_EQ(engine::AnimationSampler::Recorded().back().time, 0) << "a clip without length samples at 0";
    a->Sample(T(AnimType::IDLE), 2.5f);
    // The sampler keeps a list of its calls, so back() is the one just made: 2.5 s on a 1 s clip
    // samples at 0.5.
    EXPECT_NEAR(engine::AnimationSampler::Recorded().back().time, 0.5f, 1e-5);
    EXPECT_EQ(engine::AnimationSampler::Recorded().back().target.Get(), a->gameObject());
}

TEST_F(ActorTest, PauseSavesSpeedsOnceAndSpeedsApplyToCandidates) {
    QuorlActorCtrl* a = Full();
    AnimationCtrl& c = *a->m_kAnimCtrl;
    // The speed of 1.5 is the value that the first pause has to save and the resume has to bring
    // back.
    c.CallAnim(T(AnimType::SKILL3), 0, WrapMode::Default, 1.5f);
    AnimationState* skill = State(a, "Ani_m01_Skill_03");
    c.Pause(true);
    EXPECT_FLOAT_EQ(skill->speed(), 0);
    skill->SetSpeed(4);  // changed while paused: the second pause must not save it
    c.Pause(true);
    c.Pause(false);
    EXPECT_FLOAT_EQ(skill->speed(), 1.5f);
    EXPECT_TRUE(c.SetAnimSpeed(T(AnimType::SKILL3), 2));
    EXPECT_FLOAT_EQ(skill->speed(), 2);
    // A type outside the table is refused with false and needs no state to exist.
    EXPECT_FALSE(c.SetAnimSpeed(77, 2));
}

TEST_F(ActorTest, AcquisitionShowQueuesTheSpecialIdle) {
    QuorlActorCtrl* a = Full();
    AnimationCtrl& c = *a->m_kAnimCtrl;
    c.PlayGetHeroAnim();
    AnimationState* born = State(a, "Ani_m01_Born_01");
    AnimationState* spe = State(a, "Ani_m01_Idle_Spe_01");
    EXPECT_TRUE(born->enabled());
    // The show starts 1.2 s into the 2 s clip, which leaves 0.8 s to play before the queued
    // special idle gets its turn.
    EXPECT_NEAR(born->time(), 1.2f, 1e-5);
    EXPECT_FLOAT_EQ(born->speed(), 0.75f);
    EXPECT_FALSE(spe->enabled()) << "queued behind the show";
    EXPECT_FALSE(State(a, "Ani_m01_Idle_01")->enabled());
    Frames(15);  // 0.8 s of clip at 0.75 takes about 1.07 s
    EXPECT_TRUE(spe->enabled());
    EXPECT_EQ(spe->wrapMode(), WrapMode::Loop);
    // The idle started through CallAnim plays on layer 1, while the one that follows the show is
    // on layer 0.
    EXPECT_EQ(spe->layer(), 0);

    // Without a special idle, PlaySpeIdle plays the idle.
    QuorlActorCtrl* s = Spawn("small", Model("small", {{"Ani_m02_Idle_01", 1}}));
    // Spawning has already started the idle, so it is stopped to make sure that PlaySpeIdle is
    // what starts it again. Layer 0 below confirms which route was taken.
    s->m_kAnimCtrl->Stop();
    s->PlaySpeIdle();
    EXPECT_TRUE(s->IsPlayingAnim(T(AnimType::IDLE)));
    EXPECT_EQ(State(s, "Ani_m02_Idle_01")->layer(), 0);
}

// Adds the sound manager that voices are played through; the facade it is registered with is
// emptied by the base class.
class VoiceTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // The host object is in place and kept across scene loads before the manager is added, and
        // Init runs before the first voice is asked for.
        engine::Object::DontDestroyOnLoad(GameObject::Create("GameManager"));
        audio = AppFacade::Instance().AddManager<AudioManager>("AudioMgr");
        audio->Init();
    }
    // A one-second clip without samples; its name is all the voice controller needs to file it.
    static engine::AssetHandle<engine::AudioClip> Voice(const std::string& name) {
        auto c = std::make_shared<engine::AudioClip>(nlohmann::json{{"length", 1.0}});
        c->SetName(name);
        return engine::AssetHandle<engine::AudioClip>(c);
    }
    QuorlActorCtrl* Speaker() {
        GameObject* tpl = Model("m01", kFullClips);
        auto* voices = tpl->AddComponent<AudioCtrl>();
        // The list holds an empty handle, a duplicate and another actor's clip, all of which the
        // controller must cope with while filing. It is filled on the template before Spawn, since
        // the pooled actors are made from that.
        voices->Clips = {Voice("vo_m01_idle_01"), {}, Voice("vo_M01_Skill_02"), Voice("vo_m01_idle_01"),
                         Voice("vo_x99_die")};
        return Spawn("m01", tpl);
    }
    AudioManager* audio = nullptr;
};

TEST_F(VoiceTest, ClipsAreFiledByNameInAnyCaseAndPlayedAsSkillSounds) {
    QuorlActorCtrl* a = Speaker();
    AudioCtrl* v = a->GetAudioCtrl();
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->GetClip(V(VoiceType::Idle1), false), nullptr);
    EXPECT_EQ(v->GetClip(V(VoiceType::Idle1), false)->name(), "vo_m01_idle_01");
    EXPECT_EQ(v->GetClip(V(VoiceType::Skill2), false)->name(), "vo_M01_Skill_02");
    Log().Clear();
    EXPECT_EQ(v->GetClip(V(VoiceType::Die), true), nullptr) << "another actor's clip is ignored";
    EXPECT_EQ(a->PlayVoice(V(VoiceType::None)), nullptr);
    // Neither the lookup above with true as its second argument nor the None type may leave a
    // warning. Idle2 on the next line is a real type without a clip, and that one is reported.
    EXPECT_EQ(Log().Count(engine::LogType::Warning), 0u);
    EXPECT_EQ(a->PlayVoice(V(VoiceType::Idle2)), nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Warning, "找不到声音内容：Idle2"));

    engine::AudioSource* src = a->PlayVoice(V(VoiceType::Skill2), {0, 1, 0}, true, nullptr);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->clip()->name(), "vo_M01_Skill_02");
    EXPECT_TRUE(src->loop());
    // The manager's own record of the source shows that the voice was filed as a skill sound.
    EXPECT_EQ(audio->GetPlayingInfo(src)->Type, SoundType::Skill);
}

TEST_F(VoiceTest, RandomVoiceFallsBackToTheOtherQuietly) {
    QuorlActorCtrl* a = Speaker();
    Log().Clear();
    // Idle2 has no clip, so whichever type is drawn first, Idle1 must be heard. Several seeds are
    // tried so that the result does not hang on one draw, and the failed half must stay silent in
    // the log.
    for (int seed = 1; seed <= 8; ++seed) {
        engine::Random::InitState(seed);
        engine::AudioSource* src = a->RandomPlayVoice(V(VoiceType::Idle2), V(VoiceType::Idle1));
        ASSERT_NE(src, nullptr) << seed;
        EXPECT_EQ(src->clip()->name(), "vo_m01_idle_01");
    }
    EXPECT_EQ(Log().Count(engine::LogType::Warning), 0u);
    // Both picks happen with seeded draws.
    int first = 0;
    // Here both types have a clip, so the name tells which was drawn. The checks below ask that
    // each wins at least once in sixteen seeds, without fixing the ratio.
    for (int seed = 1; seed <= 16; ++seed) {
        engine::Random::InitState(seed);
        engine::AudioSource* src = a->RandomPlayVoice(V(VoiceType::Idle1), V(VoiceType::Skill2));
        if (src->clip()->name() == "vo_m01_idle_01") ++first;
    }
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 16);
    // A model without voices answers none.
    QuorlActorCtrl* mute = Spawn("mute", Model("mute", kFullClips));
    EXPECT_EQ(mute->RandomPlayVoice(V(VoiceType::Idle1), V(VoiceType::Idle2)), nullptr);
    EXPECT_EQ(mute->PlayVoice(V(VoiceType::Idle1)), nullptr);
}

TEST_F(ActorTest, NodesAreFoundByPathOrSearchAndMissingOnesStayMissing) {
    QuorlActorCtrl* a = Full();
    GameObject* body = a->GetRoot(N(RootType::BODY));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->parentObject(), a->gameObject());
    GameObject* chest = a->GetRoot(N(RootType::CHEST));
    // The chest is two levels below the root, so it is found by the search through the hierarchy.
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->name(), "Bip01 Spine1");
    Log().Clear();
    EXPECT_EQ(a->GetRoot(N(RootType::HEAD)), nullptr);
    // Asked twice on purpose: a miss is reported on every request, as the count of 2 shows.
    EXPECT_EQ(a->GetRoot(N(RootType::HEAD)), nullptr);
    const std::string line = "[GetRoot]no this node On Actor:" + a->gameObject()->name() + ",node:HEAD";
    EXPECT_EQ(Log().CountPart(line), 2u);
    // Callers get a zero vector for a missing node, not an error, and an effect asked for there is
    // not created at all.
    EXPECT_EQ(a->GetNodePosition(N(RootType::HEAD)), Vector3::zero);
    EXPECT_EQ(a->PlayEffect("fx", N(RootType::HEAD), false, 1), nullptr);
    EXPECT_EQ(Log().CountPart(",node:SOCKET_007"), 0u);
    // Socket numbers are consecutive, so the first plus 6 is SOCKET_007. Its line appears after
    // this request and not before, so nodes are not reported until somebody asks for them.
    a->GetRoot(N(RootType::SOCKET_001) + 6);
    EXPECT_EQ(Log().CountPart(",node:SOCKET_007"), 1u);

    // Back in the pool and out again: the same object, and the head still missing though one was added.
    a->Release();
    Child(a->gameObject(), "Socket_Head");
    // The pool for m01 exists, so no template is needed. Getting the same object back matters:
    // what it found, or failed to find, survives the trip through the pool.
    QuorlActorCtrl* again = Spawn("m01", nullptr);
    ASSERT_EQ(again, a);
    EXPECT_EQ(again->GetRoot(N(RootType::HEAD)), nullptr);
}

TEST_F(ActorTest, HidingMovesByTheSpawnHeightAndPositionsReadThroughIt) {
    QuorlActorCtrl* a = Full();
    EXPECT_EQ(a->ActorPosition(), Vector3(1, 2, 3));
    a->Show(false);
    EXPECT_FALSE(a->IsShow());
    // Hiding lowers the actor by 1000 from its spawn height: 2 - 1000 = -998. The renderers and
    // the object stay active, and ActorPosition adds the depth back.
    EXPECT_EQ(a->transform()->position(), Vector3(1, -998, 3));
    EXPECT_EQ(a->ActorPosition(), Vector3(1, 2, 3));
    a->Show(false);
    EXPECT_EQ(a->transform()->position().y, -998) << "not 2000 below";
    const Vector3 body = a->GetRoot(N(RootType::BODY))->transform()->position();
    // Node positions are corrected in the same way, so an effect placed by them would not end up
    // below the stage.
    EXPECT_EQ(a->GetNodePosition(N(RootType::BODY)), body + Vector3(0, 1000, 0));
    a->SetActorPosition({5, 7, 9});
    // While hidden, the new height is stored lowered: 7 - 1000 = -993. Showing the actor then
    // restores x and z from here but the height from the spawn, so the 7 is not kept.
    EXPECT_EQ(a->transform()->position(), Vector3(5, -993, 9));
    EXPECT_EQ(a->ActorPosition(), Vector3(5, 7, 9));
    a->Show(true);
    EXPECT_EQ(a->transform()->position(), Vector3(5, 2, 9)) << "back at the spawn height";
    a->Release();
    EXPECT_TRUE(a->IsShow());
}

TEST_F(ActorTest, HurtAgainPostponesTheReturnToIdle) {
    QuorlActorCtrl* a = Full();
    AnimationState* idle = State(a, "Ani_m01_Idle_01");
    AnimationState* hurt = State(a, "Ani_m01_Hurt_01");
    a->Hurt();
    EXPECT_TRUE(hurt->enabled());
    EXPECT_FALSE(idle->enabled());
    // The hurt clip lasts 0.5 s. Its first return to idle would be due at 0.5 s, but the second
    // hit at 0.3 s moves it to 0.8 s.
    Frames(3);  // 0.3 s
    a->Hurt();
    EXPECT_FLOAT_EQ(hurt->time(), 0) << "the clip starts again";
    Frames(4);  // 0.7 s after the first, 0.4 after the second
    // At 0.7 s the first return would have fired already, so an idle here would mean it had not
    // been replaced. Two more frames reach 0.9 s, past the new due time.
    EXPECT_FALSE(idle->enabled());
    Frames(2);
    EXPECT_TRUE(idle->enabled());
}

TEST_F(ActorTest, DyingReleasesAtTheClipsEndAndTheEffectASecondEarlier) {
    // The effect gets its own pool before anyone dies, so the test can watch for it through the
    // pool's active count.
    GameObject* fx = GameObject::Create("DeathFx");
    fx->AddComponent<engine::ParticleSystem>();
    fx->SetActive(false);
    ResourceModule::AddIfNotPreload("DeathFx", false);
    pools->CreatePool("DeathFx", fx, 0, false, QuorlBattleEngine::GetPSRoot(), 10);

    // Times are in unpaused frames, so a delay that kept running during the pause would show as
    // too early.
    struct Case {
        std::vector<Clip> clips;
        std::string effect;
        int effectFrame;   // frames of 0.1 s (paused ones not counted) until the effect is out; -1: never
        int releaseFrame;  // until the actor is back in its pool
    };
    const std::vector<Case> cases = {
        {kFullClips, "DeathFx", 20, 30},                                          // 3 s clip: effect at 2 s
        {kFullClips, "", -1, 30},                                                 // no effect, still released
        {{{"Ani_s01_Idle_01", 1}, {"Ani_s01_Death_01", 0.5f}}, "DeathFx", 5, 5},  // short clip: at its end
    };
    int n = 0;
    for (const Case& k : cases) {
        // Each case needs a fresh name, because Spawn would otherwise reuse the pool and the clips
        // of the case before.
        const std::string name = "dier" + std::to_string(n++);
        QuorlActorCtrl* a = Spawn(name, Model(name, k.clips));
        auto* pool = pools->GetPoolByName("DeathFx");
        // An effect from an earlier case may still be out, so the count is compared with where it
        // stood before this death.
        const int before = pool->GetActiveCount();
        a->Die(k.effect);
        int effectAt = -1, releasedAt = -1, counted = 0;
        for (int f = 1; f <= 40; ++f) {
            // Frames 3 to 7 are paused and left out of the count. Of the 40 frames 35 remain,
            // enough for the longest delay of 30 with its tolerance.
            const bool paused = f >= 3 && f < 8;
            a->Pause(paused);
            Frame();
            if (!paused) ++counted;
            if (effectAt < 0 && pool->GetActiveCount() > before) effectAt = counted;
            if (releasedAt < 0 && !a->gameObject()->activeSelf()) releasedAt = counted;
        }
        // Due at the first tick that has seen the whole delay.
        if (k.effectFrame < 0)
            EXPECT_EQ(effectAt, -1) << name;
        else
            EXPECT_NEAR(effectAt, k.effectFrame + 1, 1) << name;
        // The one-frame tolerance covers float rounding of the summed steps. The 3 s clip may
        // therefore release at counted frame 30, 31 or 32.
        EXPECT_NEAR(releasedAt, k.releaseFrame + 1, 1) << name;
        // A released actor must be initialized anew before it is used again.
        EXPECT_FALSE(a->IsInitialized());
    }
}

TEST_F(ActorTest, AnExplicitAnimationPauseOutlastsTheActorsPause) {
    QuorlActorCtrl* a = Full();
    AnimationState* idle = State(a, "Ani_m01_Idle_01");
    a->PauseAnime(true);
    // The two kinds of pause are kept apart: lifting the actor's pause must not undo the explicit
    // one, which ends with its own call.
    EXPECT_FLOAT_EQ(idle->speed(), 0);
    a->Pause(true);
    a->Pause(false);
    EXPECT_FLOAT_EQ(idle->speed(), 0);
    EXPECT_TRUE(a->m_kAnimCtrl->IsPause());
    a->PauseAnime(false);
    EXPECT_FLOAT_EQ(idle->speed(), 1);
    a->Pause(true);
    EXPECT_FLOAT_EQ(idle->speed(), 0) << "without an explicit pause the actor's pause reaches the animation";
}

TEST_F(ActorTest, EmotionsMoveTheSheetOffsetOnTheRightRenderer) {
    QuorlActorCtrl* a = Full();
    a->EyeRowCol = {4, 2};
    a->DoEmotion(int32_t(KrelGame::EmotionType::EYE_02), {2, 1});
    auto* eye2 = a->GetRoot(N(RootType::EYE_02))->GetComponent<engine::Renderer>();
    auto* eye1 = a->GetRoot(N(RootType::EYE_01))->GetComponent<engine::Renderer>();
    ASSERT_TRUE(eye2->HasPropertyBlock());
    // The first two numbers are the texture scale, left at 1, and the last two its offset. Both
    // fractions come to one half, 2 of 4 and 1 of 2, and the vertical offset is negative.
    EXPECT_EQ(eye2->propertyBlock()->GetVector("_MainTex_ST"), engine::Vector4(1, 1, 0.5f, -0.5f));
    // The property block is put on the chosen eye alone, so the other keeps its plain material
    // values.
    EXPECT_FALSE(eye1->HasPropertyBlock());
    a->MouthRowCol = {2, 4};
    a->DoEmotion(int32_t(KrelGame::EmotionType::MOUTH_01), {1, 2});
    auto* mouth = a->GetRoot(N(RootType::MOUTH_01))->GetComponent<engine::Renderer>();
    EXPECT_EQ(mouth->propertyBlock()->GetVector("_MainTex_ST"), engine::Vector4(1, 1, 0.5f, -0.5f));

    // Without the first eye node neither eye is touched.
    GameObject* tpl = Model("oneeye", kFullClips);
    // The node is removed from the template before the pool is made from it, and at once, so that
    // the spawned actor already lacks it.
    engine::Object::DestroyImmediate(tpl->transform()->Find("Armature/Hips/Eye_01")->gameObject());
    QuorlActorCtrl* b = Spawn("oneeye", tpl);
    b->DoEmotion(int32_t(KrelGame::EmotionType::EYE_02), {2, 1});
    EXPECT_FALSE(b->GetRoot(N(RootType::EYE_02))->GetComponent<engine::Renderer>()->HasPropertyBlock());
    b->DoEmotion(7, {1, 1});  // not an emotion: nothing
}

TEST_F(ActorTest, BoundsEncloseEveryRendererAndShadowCastersEnrolOnce) {
    QuorlActorCtrl* bare = Spawn("bare", Model("bare", {{"Ani_b_Idle_01", 1}}, false), {4, 5, 6});
    // The actor stands at 4, 5, 6, yet without renderers its bounds do not fall back to that
    // position.
    EXPECT_EQ(bare->GetBounds(), engine::Bounds()) << "the empty box at the origin";
    QuorlActorCtrl* a = Full();
    // The two nodes are moved apart in world space, so the box has to grow around both and still
    // take in the eye that stayed behind.
    a->transform()->Find("Armature/Hips/Eye_01")->SetPosition({-2, 0, 0});
    a->transform()->Find("Armature/Hips/Mouth_01")->SetPosition({3, 4, 1});
    const engine::Bounds b = a->GetBounds();
    EXPECT_TRUE(b.Contains({-2, 0, 0}));
    EXPECT_TRUE(b.Contains({3, 4, 1}));
    EXPECT_TRUE(b.Contains(a->transform()->Find("Armature/Hips/Eye_02")->position()));

    // Before the pipeline made the feature, nothing is listed anywhere.
    Frame();
    EXPECT_EQ(CharacterShadowRendererFeature::Instance(), nullptr);
    auto feature = std::make_shared<CharacterShadowRendererFeature>();
    engine::RenderPipeline::Instance().AddFeature(feature);
    EXPECT_EQ(CharacterShadowRendererFeature::Instance(), feature.get());
    // Actors enrol while frames run, so several frames are stepped to show that repeating it adds
    // no second entry.
    Frames(3);
    // The list keeps the order of spawning, with the bare actor first.
    EXPECT_EQ(feature->Characters(), (std::vector<QuorlActorCtrl*>{bare, a}));
    EXPECT_EQ(feature->ListedCount(), 2u) << "once each";
    // Disabling, destroying and an explicit call each take an actor off the list, so no pointer to
    // a destroyed actor stays in it.
    a->SetEnabled(false);
    EXPECT_EQ(feature->Characters(), std::vector<QuorlActorCtrl*>{bare});
    a->SetEnabled(true);
    engine::Object::DestroyImmediate(bare->gameObject());
    EXPECT_EQ(feature->Characters(), std::vector<QuorlActorCtrl*>{a});
    feature->UpdateCharacterList(a, false);
    EXPECT_TRUE(feature->Characters().empty());
    a->gameObject()->SetActive(false);
    feature->UpdateCharacterList(a, true);
    EXPECT_TRUE(feature->Characters().empty()) << "an inactive actor is not listed";
    engine::RenderPipeline::Instance().DisposeFeatures();
    // The local pointer shares ownership with the pipeline, so it is let go as well before the
    // instance is expected to be gone.
    feature.reset();
    EXPECT_EQ(CharacterShadowRendererFeature::Instance(), nullptr);
}

TEST_F(ActorTest, EffectsKeepTheirPoolsFirstParentAndGoBackAfterTheirTime) {
    GameObject* tpl = GameObject::Create("Spark");
    GameObject* sub = Child(tpl, "sub");
    // With play on awake off, a playing system proves that CreateEffect started it, children
    // included.
    tpl->AddComponent<engine::ParticleSystem>()->main().playOnAwake = false;
    sub->AddComponent<engine::ParticleSystem>()->main().playOnAwake = false;
    tpl->SetActive(false);
    ResourceModule::AddIfNotPreload("Spark", false);
    QuorlActorCtrl* a = Full();
    GameObject* cast = Child(a->gameObject(), "Socket_Cast");
    cast->transform()->SetLocalPosition({0, 1, 0});

    // No Spark pool exists yet, so this call makes one from tpl, and the node given here becomes
    // the parent that later effects also spawn under. The time of 0 means no timed return, which
    // ReleaseTimeLeft confirms.
    auto* first = QuorlBattleEngine::CreateEffect("Spark", cast, true, 0, false, tpl);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->parentObject(), cast);
    EXPECT_EQ(first->transform()->position(), cast->transform()->position());
    for (auto* ps : first->gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(first->ReleaseTimeLeft(), 0);

    // Later calls without a follow node still spawn under the first parent.
    auto* second = a->PlayEffect("Spark", N(RootType::BODY), false, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->parentObject(), cast);
    // Parent and place are independent: the effect hangs under the cast socket but stands at the
    // body, facing the actor's way.
    EXPECT_EQ(second->transform()->position(), a->GetRoot(N(RootType::BODY))->transform()->position());
    EXPECT_NEAR(second->transform()->forward().z, a->transform()->forward().z, 1e-5);
    // After 1.9 s the 2 s effect must still be out; two more frames bring it to 2.1 s, past its
    // time.
    Frames(19);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    Frames(2);
    EXPECT_FALSE(second->gameObject()->activeSelf()) << "back in its pool after 2 s";

    auto* placed = QuorlBattleEngine::PlayEffectOnPosition("Spark", 7, 8, 9, 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->position(), Vector3(7, 8, 9));
    EXPECT_EQ(QuorlBattleEngine::GetPSRoot()->name(), "ParticleSystemRoot");
    EXPECT_EQ(QuorlBattleEngine::GetPSRoot()->scene()->name(), "DontDestroyOnLoad");

    Log().Clear();
    // With neither a pool of that name nor a template to make one from, the call logs an error and
    // returns null.
    EXPECT_EQ(QuorlBattleEngine::CreateEffect("Nothing", nullptr, false, 0, false, nullptr), nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "CreateEffect:kPool == null"));
}

TEST_F(ActorTest, ExpressionButtonsSwapTheFaceTextures) {
    GameObject* go = GameObject::Create("Face");
    GameObject* face = Child(go, "face");
    auto* renderer = face->AddComponent<engine::MeshRenderer>();
    // The buttons set textures on the renderer's material, so there has to be one to change.
    renderer->SetSharedMaterial(std::make_shared<engine::Material>());
    auto* ctrl = go->AddComponent<KrelGame::RoleExpressionCtrl>();
    ctrl->faceRoot = face;
    // Each call makes a new texture, so comparing pointers is enough to tell the four apart.
    auto tex = [] { return engine::AssetHandle<engine::Texture2D>(std::make_shared<engine::Texture2D>(2, 2)); };
    KrelGame::ExpressionData normal{KrelGame::RoleExpressionType::Normal, tex(), tex()};
    KrelGame::ExpressionData smile{KrelGame::RoleExpressionType::Smile, tex(), tex()};
    ctrl->expressions = {normal, smile};
    Frame();
    EXPECT_TRUE(engine::ImmediateGui::IsDrawn("Normal"));
    EXPECT_TRUE(engine::ImmediateGui::IsDrawn("Smile"));
    // A press is only noted here; the textures change when the next frame draws the buttons.
    engine::ImmediateGui::Press("Smile");
    Frame();
    EXPECT_EQ(renderer->material()->GetTexture("_MainTex"), smile.mainTex.shared());
    EXPECT_EQ(renderer->material()->GetTexture("_BumpMap"), smile.normalTex.shared());
    engine::ImmediateGui::Press("Normal");
    Frame();
    EXPECT_EQ(renderer->material()->GetTexture("_MainTex"), normal.mainTex.shared());
}

}  // namespace
}  // namespace restest
