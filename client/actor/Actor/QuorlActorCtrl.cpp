/*
 * Drives one pooled character: its animations, voices, named nodes, face textures, effects and
 * death. Initialize prepares it for a use and Release clears its timers at the end of one. In
 * between, OnUpdate runs the timers that return it from a hurt to idle, start the death effect and
 * finally release it. Hiding moves the model far down instead of switching it off, so the position
 * methods convert between the real height and the one callers see.
 */
#include "client/actor/Actor/QuorlActorCtrl.h"

#include "client/actor/Actor/AudioCtrl.h"
#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"
#include "client/script/Utility/Util.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/ui/Renderers.h"

namespace KrelGame {

namespace {
constexpr std::array<const char*, 7> kFirstNodes = {"ROOT", "BODY", "SHADOW", "SALARM", "CHEST", "CAST", "HEAD"};
constexpr std::array<const char*, 6> kLastNodes = {"NAME_01", "ROOT_BUFF", "COLLIDER", "EYE_01", "EYE_02", "MOUTH_01"};
constexpr float kHideDepth = 1000;

// Pads to three digits: 1 gives "001" and 20 gives "020".
std::string Two(int n) { return (n < 10 ? "00" : "0") + std::to_string(n); }
}  // namespace

std::string RootTypeName(int32_t node) {
    if (node >= 0 && node < 7) return kFirstNodes[size_t(node)];
    // Node 7 is "SOCKET_001" and node 26 is "SOCKET_020".
    if (node >= 7 && node <= 26) return "SOCKET_" + Two(node - 6);
    if (node >= 27 && node < kRootTypeCount) return kLastNodes[size_t(node - 27)];
    return std::to_string(node);
}

// Fills the transform names that GetRoot searches for, in the same number order as RootTypeName.
// The two differ in spelling: node 4 is reported as CHEST but looked up as "Bip01 Spine1".
QuorlActorCtrl::QuorlActorCtrl() {
    const char* first[] = {"Root", "Body", "Shadow", "SAlarm", "Bip01 Spine1", "Socket_Cast", "Socket_Head"};
    const char* last[] = {"Name_01", "RootBuff", "Collider", "Eye_01", "Eye_02", "Mouth_01"};
    for (int i = 0; i < 7; ++i) m_sRootNames[size_t(i)] = first[i];
    for (int n = 1; n <= 20; ++n) m_sRootNames[size_t(n + 6)] = "Socket_" + Two(n);
    for (int i = 0; i < 6; ++i) m_sRootNames[size_t(27 + i)] = last[i];
}

// Moves the whole subtree to the layer; an unknown layer name is logged and changes nothing.
void QuorlActorCtrl::SetActorLayer(const std::string& layer) {
    const int id = engine::LayerMask::NameToLayer(layer);
    if (id < 0) {
        engine::Log::Error(gameObject()->name() + "设置层级不正确，层级名称:" + layer + "不存在");
        return;
    }
    for (engine::GameObject* go : gameObject()->Subtree(true)) go->SetLayer(id);
}

// The clip names are worked out once, when the controller is made, and later uses of the actor
// keep them.
void QuorlActorCtrl::EnsureAnimCtrl() {
    if (m_kAnimCtrl) return;
    m_kAnimCtrl = std::make_shared<AnimationCtrl>(this);
    m_kAnimCtrl->SetAnimNames();
}

// Starts a use of the actor. It has to be at its place already, because the position is recorded
// here and Show takes its heights from it.
void QuorlActorCtrl::Initialize(int32_t formationId, int32_t forceId) {
    Resource::PoolCtrl::Initialize(false);
    ForceID = forceId;
    FormationID = formationId;
    EnsureAnimCtrl();
    // Clears what an earlier use left playing before the idle starts.
    m_kAnimCtrl->Stop();
    m_kAnimCtrl->CallAnim(int32_t(AnimType::IDLE), m_kAnimCtrl->fFadeTime, engine::WrapMode::Default, 1);
    // The clips are filed on the first use and kept for later ones.
    if (!m_kAudioCtrl) {
        if (auto* audio = GetComponent<AudioCtrl>()) {
            m_kAudioCtrl = audio;
            audio->InitAudio();
        }
    }
    m_kBornPos = transform()->position();
    if (!m_kBody) m_kBody = GetRoot(int32_t(RootType::BODY));
    m_kMatPropBlock = engine::MaterialPropertyBlock();
}

// The waiting handlers hold this actor by a bare pointer, so both managers are emptied here. The
// fade-out timer calls this at its end.
void QuorlActorCtrl::Release() {
    Resource::PoolCtrl::Release();
    m_kTimerMgr.Clear();
    m_kDeathTimerMgr.Clear();
    m_kHurtTimer.reset();
    m_bIsShow = true;
}

bool QuorlActorCtrl::OnUpdate(float dt) {
    // Turns empty if the actor is destroyed during the calls below, so it is tested before members
    // are used again.
    const engine::Ref<QuorlActorCtrl> self(this);
    Resource::PoolCtrl::OnUpdate(dt);
    // A pause holds back both timer managers, and with them a pending return to idle or release;
    // the base update above still runs.
    if (!self || m_bIsPause) return true;
    m_kTimerMgr.OnUpdate(dt);
    // A handler may have released or destroyed the actor.
    if (!self || m_bIsPause) return true;
    m_kDeathTimerMgr.OnUpdate(dt);
    return true;
}

void QuorlActorCtrl::LateUpdate() {
    if (CharacterShadowRendererFeature* feature = CharacterShadowRendererFeature::Instance())
        feature->UpdateCharacterList(this, true);
}

// Finds a node by path first and then by a search through the children. The outcome is kept either
// way, so a missing node is searched for once, though each request for it logs an error.
engine::GameObject* QuorlActorCtrl::GetRoot(int32_t node) {
    if (node < 0 || node >= kRootTypeCount) {
        engine::Log::Error("[GetRoot]no this node On Actor:" + gameObject()->name() + ",node:" + RootTypeName(node));
        return nullptr;
    }
    const size_t i = size_t(node);
    if (!m_kRootLooked[i]) {
        m_kRootLooked[i] = true;
        const std::string& name = m_sRootNames[i];
        engine::Transform* found = transform()->Find(name);
        engine::GameObject* go = found ? found->gameObject() : Tovrel::Util::FindObjectInChildren(transform(), name);
        m_kRoots[i] = go;
    }
    engine::GameObject* go = m_kRoots[i].Get();
    if (!go)
        engine::Log::Error("[GetRoot]no this node On Actor:" + gameObject()->name() + ",node:" + RootTypeName(node));
    return go;
}

// The height is given as if the actor were shown. A node that does not exist gives the zero
// vector.
engine::Vector3 QuorlActorCtrl::GetNodePosition(int32_t node) {
    engine::GameObject* go = GetRoot(node);
    if (!go) return engine::Vector3::zero;
    engine::Vector3 p = go->transform()->position();
    if (!m_bIsShow) p.y += kHideDepth;
    return p;
}

engine::Vector3 QuorlActorCtrl::ActorPosition() const {
    engine::Vector3 p = transform()->position();
    if (!m_bIsShow) p.y += kHideDepth;
    return p;
}

// The reverse of ActorPosition: while hidden, a requested height of 2 is stored as -998 and read
// back as 2.
void QuorlActorCtrl::SetActorPosition(engine::Vector3 position) {
    if (!m_bIsShow) position.y -= kHideDepth;
    transform()->SetPosition(position);
}

void QuorlActorCtrl::Show(bool show) {
    if (show == m_bIsShow) return;
    engine::Vector3 p = transform()->position();
    // The height always comes from the spawn, so repeated hides cannot stack.
    p.y = show ? m_kBornPos.y : m_kBornPos.y - kHideDepth;
    transform()->SetPosition(p);
    m_bIsShow = show;
}

// Like the other animation calls that test for the controller, this does nothing until Initialize,
// Sample or Die has made one.
void QuorlActorCtrl::PlayAnim(int32_t type) {
    if (m_kAnimCtrl) PlayAnim(type, m_kAnimCtrl->fFadeTime);
}

void QuorlActorCtrl::PlayAnim(int32_t type, float fade) {
    if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(type, fade, engine::WrapMode::Default, 1);
}

void QuorlActorCtrl::StopAnim() {
    if (m_kAnimCtrl) m_kAnimCtrl->Stop();
}

void QuorlActorCtrl::StopAnim(int32_t type) {
    if (m_kAnimCtrl) m_kAnimCtrl->Stop(type);
}

void QuorlActorCtrl::PauseAnime(bool pause) {
    m_bIsPauseAnima = pause;
    if (m_kAnimCtrl) m_kAnimCtrl->Pause(pause);
}

void QuorlActorCtrl::Pause(bool pause) {
    m_bIsPause = pause;
    // While PauseAnime holds the animation, ending a general pause must not set it moving again,
    // so the controller is left alone.
    if (!m_bIsPauseAnima && m_kAnimCtrl) m_kAnimCtrl->Pause(pause);
}

void QuorlActorCtrl::Sample(int32_t type, float time) {
    // Lets an actor that was never initialized be posed.
    EnsureAnimCtrl();
    m_kAnimCtrl->Sample(gameObject(), type, time);
}

bool QuorlActorCtrl::IsPlayingAnim(int32_t type) { return m_kAnimCtrl && m_kAnimCtrl->IsPlayingAnim(type); }

bool QuorlActorCtrl::IsPlayingAnyAnim() { return m_kAnimCtrl && m_kAnimCtrl->IsPlaying(); }

void QuorlActorCtrl::PlaySpeIdle() {
    if (m_kAnimCtrl) m_kAnimCtrl->PlaySpeIdle();
}

void QuorlActorCtrl::DoEmotion(int32_t type, engine::Vector2 index) {
    engine::Renderer* renderer = nullptr;
    engine::Vector2 divisor = EyeRowCol;
    auto rendererOf = [this](RootType node) -> engine::Renderer* {
        engine::GameObject* go = GetRoot(int32_t(node));
        return go ? go->GetComponent<engine::Renderer>() : nullptr;
    };
    if (type == int32_t(EmotionType::EYE_01) || type == int32_t(EmotionType::EYE_02)) {
        // A reference to the cached member, so the search below fills what is read afterwards.
        engine::Ref<engine::Renderer>& chosen = type == int32_t(EmotionType::EYE_01) ? m_EyeRenderer1 : m_EyeRenderer2;
        if (!chosen) {
            // The eyes are found together, the first one first; without it the second is not looked for.
            if (engine::Renderer* first = rendererOf(RootType::EYE_01)) {
                m_EyeRenderer1 = first;
                m_EyeRenderer2 = rendererOf(RootType::EYE_02);
            }
        }
        renderer = chosen.Get();
    } else if (type == int32_t(EmotionType::MOUTH_01)) {
        if (!m_MouthRenderer) m_MouthRenderer = rendererOf(RootType::MOUTH_01);
        renderer = m_MouthRenderer.Get();
        divisor = MouthRowCol;
    } else {
        return;
    }
    if (!renderer) return;
    // Reading the block first keeps the renderer's other properties when it is written back.
    renderer->GetPropertyBlock(m_kMatPropBlock);
    // Scale stays 1 and the offset picks a cell: index (1, 2) with divisors (4, 4) gives 0.25 and
    // -0.5.
    m_kMatPropBlock.SetVector("_MainTex_ST", engine::Vector4(1, 1, index.x / divisor.x, -index.y / divisor.y));
    renderer->SetPropertyBlock(m_kMatPropBlock);
}

// Plays the hurt clip from its start and goes back to idle after the clip's length.
void QuorlActorCtrl::Hurt() {
    if (!m_kAnimCtrl) return;
    m_kAnimCtrl->Stop(int32_t(AnimType::IDLE));
    // The HURT rule does not rewind, so a second hit during the clip needs this stop to start it
    // over.
    m_kAnimCtrl->Stop(int32_t(AnimType::HURT));
    PlayAnim(int32_t(AnimType::HURT));
    // For a clip of length 0.5 and a second hit at 0.3, the first timer would bring the idle back
    // at 0.5 and cut the new hurt short; now it comes at 0.8.
    if (m_kHurtTimer) m_kTimerMgr.Clear(m_kHurtTimer);
    const float length = m_kAnimCtrl->GetAnimLength(int32_t(AnimType::HURT));
    m_kHurtTimer = m_kTimerMgr.Wait(length, [this] { PlayAnim(int32_t(AnimType::IDLE)); });
}

void QuorlActorCtrl::Die(const std::string& effectName) {
    EnsureAnimCtrl();
    PlayAnim(int32_t(AnimType::DIE));
    const float length = m_kAnimCtrl->GetAnimLength(int32_t(AnimType::DIE));
    float delay = length - 1;
    // The effect starts 1 before the end of the clip: at 1.5 for a length of 2.5. A clip of length
    // 0.6 would give -0.4, so the effect waits for the full 0.6.
    if (delay < 0) delay = length;
    m_kTimerMgr.Wait(delay, [this, effectName] {
        if (!effectName.empty()) PlayEffect(effectName, int32_t(RootType::BODY), false, 15);
    });
    // Release also drops the effect's timer. When both fall due together, OnUpdate gives the
    // effect's manager its turn first.
    FadeOut(length);
}

// Changes nothing visible itself; it releases the actor once the given time has run.
void QuorlActorCtrl::FadeOut(float length) {
    auto timer = std::make_shared<GameBase::Timer>(0.0f, length);
    timer->EventEnd += [this] { Release(); };
    m_kDeathTimerMgr.AddTimer(timer);
}

// Returns null if the node is missing. If the node goes away during the spawn, the effect is
// returned without being placed.
Resource::PoolCtrl* QuorlActorCtrl::PlayEffect(const std::string& effectName, int32_t node, bool follow,
                                               float releaseTime) {
    engine::GameObject* at = GetRoot(node);
    if (!at) return nullptr;
    const engine::Ref<engine::GameObject> target(at);
    Resource::PoolCtrl* effect = QuorlBattleEngine::CreateEffect(effectName, nullptr, follow, releaseTime, false, nullptr);
    // Spawning runs the effect's own callbacks, which may take the node or the effect away.
    if (!effect || !target) return effect;
    engine::Transform* t = effect->transform();
    t->SetPosition(target->transform()->position());
    if (follow) t->SetParent(target->transform(), true);
    // Set after the parenting, so the effect faces the actor's forward direction and not the
    // node's.
    t->SetRotation(engine::Quaternion::LookRotation(transform()->forward(), engine::Vector3::up));
    return effect;
}

AudioCtrl* QuorlActorCtrl::GetAudioCtrl() const { return m_kAudioCtrl.Get(); }

// Null without an AudioCtrl, which Initialize looks up.
engine::AudioSource* QuorlActorCtrl::PlayVoice(int32_t voice) {
    AudioCtrl* audio = m_kAudioCtrl.Get();
    return audio ? audio->Play(voice) : nullptr;
}

engine::AudioSource* QuorlActorCtrl::PlayVoice(int32_t voice, engine::Vector3 position, bool loop,
                                               const AudioConfig::VolumeCtrl* ctrl) {
    AudioCtrl* audio = m_kAudioCtrl.Get();
    return audio ? audio->Play(voice, position, loop, ctrl, false) : nullptr;
}

engine::AudioSource* QuorlActorCtrl::RandomPlayVoice(int32_t first, int32_t second) {
    return RandomPlayVoice(first, second, engine::Vector3::zero, false, nullptr);
}

engine::AudioSource* QuorlActorCtrl::RandomPlayVoice(int32_t first, int32_t second, engine::Vector3 position,
                                                     bool loop, const AudioConfig::VolumeCtrl* ctrl) {
    AudioCtrl* audio = m_kAudioCtrl.Get();
    if (!audio) return nullptr;
    const bool pickFirst = engine::Random::Range(0, 2) == 0;
    const int32_t picked = pickFirst ? first : second;
    const int32_t other = pickFirst ? second : first;
    // If the drawn voice has no clip, the other one is played, so a model with one of the two
    // still speaks. Both lookups are quiet, so a model with neither gives null and no warning.
    const int32_t voice = audio->GetClip(picked, true) ? picked : other;
    return audio->Play(voice, position, loop, ctrl, true);
}

engine::Bounds QuorlActorCtrl::GetBounds() const {
    engine::Bounds box;
    bool any = false;
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        if (!any) {
            // The first renderer's box starts the union, so the default box does not stretch the
            // result. Without renderers the default box is returned.
            box = r->bounds();
            any = true;
        } else {
            box.Encapsulate(r->bounds());
        }
    }
    return box;
}

}  // namespace KrelGame
