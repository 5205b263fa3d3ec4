/*
 * Turns an animation type into a clip name and plays that clip under the type's own rule.
 * SetAnimNames derives the model's name from its first clip and fills one candidate list per type,
 * and it has to run before a play or query, since the lists are empty until then. CallAnim takes
 * the candidate, applies the row of kRules to the clip's state and cross-fades to it, while the
 * stops, lengths and speed changes reach their states through the same lists. Without an animation
 * component the plays do nothing.
 */
#include "client/actor/Actor/AnimationCtrl.h"

#include <cmath>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace KrelGame {

using engine::WrapMode;

namespace {

// Indexed by the number of AnimType, so the order has to follow the enum exactly.
constexpr std::array<const char*, kAnimTypeCount> kTypeNames = {
    "IDLE",         "SPE_IDLE",     "BORN",         "WALK",         "DASH",       "DASH_BACK",  "ATTACK",
    "PREPARE",      "SKILL1",       "SKILL2",       "SKILL3",       "SKILL4",     "SKILL5",     "SKILL6",
    "SKILL7",       "SKILL8",       "SKILL9",       "SKILL10",      "STUN",       "HURT",       "WIN1",
    "DIE",          "ATTACK_SPE",   "WAVE",         "BORN2",        "DRAWCARD1",  "ATTACK2",    "SHOW1",
    "SHOW2",        "SHOW3",        "WIN2",         "IDLE2",        "COLLECT_1",  "RUN1",       "RUN2",
    "RUN3",         "FALLDOWN1",    "SLIDE1",       "DRAWCARD2",    "DRAWCARD3",  "ZINDORB_FLY1",
    "ZINDORB_FLY2", "ZINDORB_FLY3", "ZINDORB_FLY4", "DISPLAY_01",   "DISPLAY_02", "DISPLAY_03", "DISPLAY_04",
    "DISPLAY_05",   "DISPLAY_06",   "DISPLAY_07",   "ATTACK3",      "NONE",
};

// Also indexed by type, ending before NONE. Several types share a clip: STUN uses the idle's, RUN1
// the walk's and WIN2 that of WIN1. They therefore share one animation state, and the wrap mode
// and layer set by the latest play hold for both.
constexpr std::array<const char*, kAnimSuffixCount> kSuffixes = {
    "_Idle_01",     "_Idle_Spe_01", "_Born_01",     "_Run_01",      "_Dash_01",     "_DashBack_01", "_Atk_01",
    "_Prepare_01",  "_Skill_01",    "_Skill_02",    "_Skill_03",    "_Skill_04",    "_Skill_05",    "_Skill_06",
    "_Skill_07",    "_Skill_08",    "_Skill_09",    "_Skill_10",    "_Idle_01",     "_Hurt_01",     "_Won_01",
    "_Death_01",    "_Atk_Spe_01",  "_Wave_01",     "_Born_02",     "_DrawCard_01", "_Atk_02",      "_Show_01",
    "_Show_02",     "_Show_03",     "_Won_01",      "_Idle_02",     "_Collect_01",  "_Run_01",      "_Run_02",
    "_Run_03",      "_Fall_01",     "_Slide_01",    "_DrawCard_02", "_DrawCard_03", "_Fly_01",      "_Fly_02",
    "_Fly_03",      "_Fly_04",      "_Display_01",  "_Display_02",  "_Display_03",  "_Display_04",  "_Display_05",
    "_Display_06",  "_Display_07",  "_Atk_03",
};

// Where a play's speed comes from: the state keeps the one it has, takes the caller's, or is put
// back to 1.
enum class Speed : uint8_t { Kept, Caller, One };
constexpr float kGiven = -1;

// How CallAnim treats one type. With callerWrap set, the wrap field is ignored and the caller's
// mode is used; with played false, the type is refused.
struct Rule {
    bool played;
    bool callerWrap;
    WrapMode wrap;
    int8_t layer;
    float fade;  // kGiven: the caller's
    bool rewind;
    Speed speed;
};

// A row whose wrap mode is fixed, so the one handed to CallAnim has no effect.
constexpr Rule R(WrapMode w, int8_t layer, float fade, bool rewind, Speed s = Speed::Kept) {
    return {true, false, w, layer, fade, rewind, s};
}
// A row that follows the caller's wrap mode, on layer 1 and without a rewind.
constexpr Rule Caller(float fade, Speed s) { return {true, true, WrapMode::Default, 1, fade, false, s}; }
constexpr Rule kNoRule = {false, false, WrapMode::Default, 0, 0, false, Speed::Kept};

constexpr WrapMode Once = WrapMode::Once, Loop = WrapMode::Loop, Clamp = WrapMode::ClampForever;
constexpr Rule kSkill = Caller(kGiven, Speed::Caller);

constexpr std::array<Rule, kAnimTypeCount> kRules = {
    R(Loop, 0, kGiven, false),                 // IDLE
    R(Once, 1, 0, true),                       // SPE_IDLE
    R(Once, 1, 0, true, Speed::One),           // BORN
    R(Loop, 1, kGiven, false),                 // WALK
    R(Once, 1, kGiven, false),                 // DASH
    R(Once, 1, kGiven, false),                 // DASH_BACK
    kSkill,                                    // ATTACK
    R(Clamp, 1, kGiven, false, Speed::Caller), // PREPARE
    kSkill, kSkill, kSkill, kSkill, kSkill, kSkill, kSkill, kSkill, kSkill, kSkill,  // SKILL1..10
    R(Loop, 1, kGiven, false),                 // STUN
    R(Once, 0, kGiven, false),                 // HURT
    R(Clamp, 1, kGiven, false),                // WIN1
    R(Clamp, 2, 0, false),                     // DIE
    Caller(kGiven, Speed::Kept),               // ATTACK_SPE
    R(Loop, 1, kGiven, false),                 // WAVE
    R(Once, 1, 0, true),                       // BORN2
    R(Clamp, 1, 0, false),                     // DRAWCARD1
    kSkill,                                    // ATTACK2
    R(Clamp, 1, 0, true),                      // SHOW1
    R(Clamp, 1, 0, true),                      // SHOW2
    R(Loop, 1, 0, true),                       // SHOW3
    R(Once, 1, 0, false),                      // WIN2
    R(Loop, 1, 0, true),                       // IDLE2
    R(Loop, 1, kGiven, true),                  // COLLECT_1
    R(Loop, 1, 0, true),                       // RUN1
    R(Loop, 1, 0, true),                       // RUN2
    R(Loop, 1, 0, true),                       // RUN3
    R(Once, 1, 0.24f, true),                   // FALLDOWN1
    R(Once, 1, 0, true),                       // SLIDE1
    R(Clamp, 1, 0, false),                     // DRAWCARD2
    R(Loop, 1, 0, false),                      // DRAWCARD3
    R(Once, 1, 0, true), R(Once, 1, 0, true), R(Once, 1, 0, true), R(Once, 1, 0, true),  // ZINDORB_FLY1..4
    R(Once, 1, 0, true),                       // DISPLAY_01
    R(Once, 1, 0, true),                       // DISPLAY_02
    R(Loop, 1, 0, true),                       // DISPLAY_03
    R(Once, 1, 0, true),                       // DISPLAY_04
    R(Once, 1, 0, true),                       // DISPLAY_05
    kNoRule,                                   // DISPLAY_06: no play rule
    kNoRule,                                   // DISPLAY_07: no play rule
    Caller(kGiven, Speed::Kept),               // ATTACK3
    R(Loop, 1, kGiven, true),                  // NONE
};

bool InTable(int32_t type) { return type >= 0 && type < kAnimTypeCount; }
// NONE has no list of its own. Mapping 52 to 0 here also keeps it from indexing past the 52
// entries of the list arrays.
int32_t ListOf(int32_t type) { return type == int32_t(AnimType::NONE) ? int32_t(AnimType::IDLE) : type; }

void EraseAll(std::string& s, std::string_view part) {
    // An empty part is found at every position and erases nothing, so the loop below would not
    // end.
    if (part.empty()) return;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
}

// The time taken back into the clip by whole lengths, as a loop taking them off while it exceeds the length
// would leave it; a clip without length gives 0.
float Reduce(float time, float length) {
    // Written as a negated test so that a length that is not a number gives 0 as well.
    if (!(length > 0)) return 0;
    // A time equal to the length, or a negative one, comes back as it is.
    if (!(time > length)) return time;
    float r = std::fmod(time, length);
    // For a length of 1, a time of 2.5 gives 0.5, but 2.0 gives 1 rather than 0: an exact multiple
    // stands at the clip's end.
    return r == 0 ? length : r;
}

// Names returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<std::string> kNoNames;

}  // namespace

std::string AnimTypeName(int32_t type) { return InTable(type) ? kTypeNames[size_t(type)] : std::to_string(type); }

const std::array<const char*, kAnimSuffixCount>& AnimationCtrl::Suffixes() { return kSuffixes; }

// Takes the animation component once and leaves the lists empty; filling them is left to
// SetAnimNames. With a null actor there is no component.
AnimationCtrl::AnimationCtrl(QuorlActorCtrl* actor) : m_vNames(kSuffixes), m_kActorCtrl(actor) {
    AnimNames.fill({});
    if (actor) m_kAnimation = actor->GetComponent<engine::Animation>();
}

const std::vector<std::string>& AnimationCtrl::Names(int32_t type) const {
    if (!InTable(type)) return kNoNames;
    return AnimNames[size_t(ListOf(type))];
}

void AnimationCtrl::SetAnimNames() {
    std::string name;
    if (engine::Animation* anim = m_kAnimation.Get())
        if (engine::AnimationState* first = anim->GetStateAt(0)) name = first->name();
    // "Ani_Hero_Run_01" becomes "Hero_Run_01" here and "Hero" once the suffixes are gone. A
    // further part is cut at the last underscore, so "Ani_Hero_P2_Idle_01" also ends as "Hero",
    // and a leading path goes last. With no clip at all the name is empty.
    EraseAll(name, "Ani_");
    for (const char* suffix : kSuffixes) EraseAll(name, suffix);
    if (size_t cut = name.rfind('_'); cut != std::string::npos) name.erase(cut);
    if (size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    m_sActorName = std::move(name);
    for (int32_t t = 0; t < kAnimSuffixCount; ++t) SetAnimName(t);
}

// Rebuilds a type's list with exactly one name, such as "Ani_Hero_P2_Skill_01" for the tag "P2".
// If the component has no such state, the untagged idle clip stands in, so the list is not left
// empty. NONE is refused because it has no suffix.
void AnimationCtrl::SetAnimName(int32_t type, const std::string& periodTag) {
    if (type < 0 || type >= kAnimSuffixCount) return;
    std::string name = "Ani_" + m_sActorName;
    if (!periodTag.empty()) name += "_" + periodTag;
    name += kSuffixes[size_t(type)];
    engine::Animation* anim = m_kAnimation.Get();
    // The current clip is noted as a place in this list. Its name is saved as text before the list
    // is replaced, or CurAnimName would report the new name for a clip started under the old one.
    if (curList_ == type) {
        m_sCurAnimName = CurAnimName();
        curList_ = -1;
    }
    std::vector<std::string>& list = AnimNames[size_t(type)];
    list.clear();
    list.push_back(anim && anim->GetState(name) ? std::move(name) : IdleFallback());
    // CallAnim reads candidate 0 from this copy, so it has to change whenever the list does.
    single_[size_t(type)] = list.front();
}

std::string AnimationCtrl::CurAnimName() const {
    if (curList_ < 0) return m_sCurAnimName;
    const std::vector<std::string>& list = AnimNames[size_t(curList_)];
    return size_t(curIndex_) < list.size() ? list[size_t(curIndex_)] : m_sCurAnimName;
}

int32_t AnimationCtrl::CallAnim(int32_t type) { return CallAnim(type, fFadeTime, WrapMode::Default, 1); }

int32_t AnimationCtrl::CallAnim(int32_t type, float fade, WrapMode wrap) { return CallAnim(type, fade, wrap, 1); }

// Returns the index of the chosen candidate. The failures return 0 too, so the result cannot tell
// a failed play from the first candidate.
int32_t AnimationCtrl::CallAnim(int32_t type, float fade, WrapMode wrap, float speed) {
    engine::Animation* anim = m_kAnimation.Get();
    if (!anim) return 0;
    // DISPLAY_06 and DISPLAY_07 are in the table but have no play rule, so they are refused here;
    // CallAnimWithTime, which does not use the rules, accepts them.
    if (!InTable(type) || !kRules[size_t(type)].played) {
        engine::Log::Error("Out of range!" + AnimTypeName(type));
        return 0;
    }
    const Rule& rule = kRules[size_t(type)];
    // Death stops every other clip first, whichever layer it plays on.
    if (type == int32_t(AnimType::DIE)) anim->Stop();
    const int32_t listOf = ListOf(type);
    const std::vector<std::string>& list = AnimNames[size_t(listOf)];
    if (list.empty()) return 0;
    // One candidate is the rule; the engine's random is only drawn for real choices.
    const int32_t index = list.size() == 1 ? 0 : engine::Random::Range(0, int32_t(list.size()));
    const std::string& name = index == 0 ? single_[size_t(listOf)] : list[size_t(index)];
    // Noted before the state is looked up, so CurAnimName names the requested clip even when the
    // lookup fails.
    curList_ = listOf;
    curIndex_ = index;
    engine::AnimationState* state = anim->GetState(name);
    if (!state) {
        engine::Log::Error("no this anim:" + name);
        return 0;
    }
    // An ATTACK called with Default plays Once, and one called with Loop loops; an IDLE loops in
    // both cases.
    state->SetWrapMode(rule.callerWrap ? (wrap == WrapMode::Default ? WrapMode::Once : wrap) : rule.wrap);
    state->SetLayer(rule.layer);
    if (rule.rewind) state->SetTime(0);
    // With Speed::Kept neither branch runs, so a speed set earlier, for example by SetAnimSpeed,
    // stays in force.
    if (rule.speed == Speed::Caller) {
        state->SetSpeed(speed);
    } else if (rule.speed == Speed::One) {
        state->SetSpeed(1);
        state->SetTime(0);
    }
    anim->CrossFade(name, rule.fade == kGiven ? fade : rule.fade);
    return index;
}

// Plays with the caller's wrap mode, layer and speed in place of the type's rule. These settings
// stay on the state, and a later CallAnim replaces just those its rule sets.
void AnimationCtrl::CallAnimWithTime(int32_t type, float fade, WrapMode wrap, int32_t layer, float speed,
                                     float normalizedTime) {
    engine::Animation* anim = m_kAnimation.Get();
    if (!anim) return;
    const std::vector<std::string>& list = Names(type);
    if (list.empty()) {
        engine::Log::Error("Out of range!" + AnimTypeName(type));
        return;
    }
    const int32_t index = list.size() == 1 ? 0 : engine::Random::Range(0, int32_t(list.size()));
    const std::string& name = list[size_t(index)];
    curList_ = ListOf(type);
    curIndex_ = index;
    engine::AnimationState* state = anim->GetState(name);
    if (!state) {
        engine::Log::Error("[CallAnimWithTime]error:" + name);
        return;
    }
    state->SetWrapMode(wrap);
    state->SetLayer(layer);
    // The start is a share of the clip: 0.25 of a clip of length 2 starts at 0.5.
    state->SetTime(state->length() * normalizedTime);
    state->SetSpeed(speed);
    anim->CrossFade(name, fade);
}

// Plays the end of the BORN clip and queues the special idle behind it. It does not touch the
// noted current clip, so CurAnimName still gives the one from the last CallAnim or
// CallAnimWithTime.
void AnimationCtrl::PlayGetHeroAnim() {
    engine::Animation* anim = m_kAnimation.Get();
    if (!anim) return;
    const std::vector<std::string>& born = AnimNames[size_t(AnimType::BORN)];
    engine::AnimationState* state = born.empty() ? nullptr : anim->GetState(born.front());
    if (!state) return;
    const std::string bornName = state->name();
    // Stopping rewinds every state, so the late start is set once the others are stopped.
    anim->Stop();
    // A clip of length 3 starts at 2.2; the remaining 0.8 at speed 0.75 lasts about 1.07.
    state->SetTime(state->length() - 0.8f);
    state->SetSpeed(0.75f);
    anim->CrossFade(bornName, 0.3f);
    const std::vector<std::string>& spe = AnimNames[size_t(AnimType::SPE_IDLE)];
    // A special idle that fell back to the plain idle clip is not queued.
    if (spe.empty() || spe.front() == IdleFallback()) return;
    engine::AnimationState* idle = anim->GetState(spe.front());
    if (!idle) return;
    const std::string speName = idle->name();
    anim->Stop(speName);
    // These replace the Once and layer 1 of the SPE_IDLE rule, which the next CallAnim of that
    // type puts back.
    idle->SetWrapMode(WrapMode::Loop);
    idle->SetLayer(0);
    idle->SetTime(0);
    anim->Rewind(speName);
    anim->CrossFadeQueued(speName, 0.3f, engine::QueueMode::CompleteOthers, engine::PlayMode::StopAll);
}

void AnimationCtrl::PlaySpeIdle() {
    const std::vector<std::string>& spe = AnimNames[size_t(AnimType::SPE_IDLE)];
    // If the type fell back, playing it by its own rule would set the plain idle clip to Once on
    // layer 1, so it is played as IDLE instead.
    if (!spe.empty() && spe.front() != IdleFallback())
        CallAnim(int32_t(AnimType::SPE_IDLE));
    else
        CallAnim(int32_t(AnimType::IDLE), fFadeTime, WrapMode::Default);
}

void AnimationCtrl::Stop() {
    if (engine::Animation* anim = m_kAnimation.Get()) anim->Stop();
}

// Stops the first candidate. NONE reads the idle list, so the fallback test below turns it away as
// well.
void AnimationCtrl::Stop(int32_t type) {
    engine::Animation* anim = m_kAnimation.Get();
    if (!anim) return;
    const std::vector<std::string>& list = Names(type);
    if (list.empty() || list.front().empty()) return;
    const std::string name = list.front();
    // A type that fell back to the idle clip never stops the idle.
    if (type != int32_t(AnimType::IDLE) && name == IdleFallback()) return;
    anim->Stop(name);
}

// Sets the speed on every candidate of the type. The result tells whether the type has names, not
// whether the states were found: a missing state is logged and the answer is still true.
bool AnimationCtrl::SetAnimSpeed(int32_t type, float speed) {
    const std::vector<std::string>& list = Names(type);
    if (list.empty()) return false;
    engine::Animation* anim = m_kAnimation.Get();
    const std::vector<std::string> names = list;
    for (const std::string& name : names) {
        engine::AnimationState* state = anim ? anim->GetState(name) : nullptr;
        if (state)
            state->SetSpeed(speed);
        else
            engine::Log::Error("m_kAnimation[sAnimNames[i]] != null" + name);
    }
    return true;
}

// Poses the target from the clip at the given time without changing the state's own time, speed or
// layer. A time past the end is wrapped, so 2.5 on a clip of length 1 samples 0.5.
void AnimationCtrl::Sample(engine::GameObject* target, int32_t type, float time) {
    engine::Animation* anim = m_kAnimation.Get();
    const std::vector<std::string>& list = Names(type);
    if (!anim || list.empty() || list.front().empty()) return;
    const std::string& name = list.front();
    engine::AnimationState* state = anim->GetState(name);
    if (!state || !state->clip()) {
        engine::Log::Error("[AnimationCtrl.Sample]no this anim:" + name);
        return;
    }
    engine::AnimationSampler::SampleAnimation(state->clip(), target, Reduce(time, state->length()));
}

void AnimationCtrl::Pause(bool pause) {
    engine::Animation* anim = m_kAnimation.Get();
    // A repeated call returns here; saving twice would record the zero speeds of the pause itself.
    if (!anim || pause == m_bPause) return;
    m_bPause = pause;
    if (pause) {
        for (int i = 0; i < anim->GetClipCount(); ++i) {
            engine::AnimationState* state = anim->GetStateAt(size_t(i));
            // If two states share a name, the first saved speed stands.
            if (!state || m_hPauseMap.count(state->name())) continue;
            m_hPauseMap.emplace(state->name(), state->speed());
            state->SetSpeed(0);
        }
    } else {
        // Puts back the speeds from before the pause, overwriting any set on those states in the
        // meantime. Names whose state is gone are skipped.
        for (const auto& [name, speed] : m_hPauseMap)
            if (engine::AnimationState* state = anim->GetState(name)) state->SetSpeed(speed);
        m_hPauseMap.clear();
    }
}

// The pointer leads into the type's list and is good until SetAnimName rebuilds that list. It is
// null for a type outside the table or with no names yet.
const std::string* AnimationCtrl::FirstName(int32_t type) {
    const std::vector<std::string>& list = Names(type);
    if (list.empty()) return nullptr;
    if (list.size() > 1) engine::Log::Error("Can't use GetAnimLength on random anime");
    return &list.front();
}

float AnimationCtrl::GetAnimLength(int32_t type) {
    engine::Animation* anim = m_kAnimation.Get();
    const std::string* name = anim ? FirstName(type) : nullptr;
    engine::AnimationState* state = name ? anim->GetState(*name) : nullptr;
    return state ? state->length() : 0;
}

float AnimationCtrl::GetRemainLength(int32_t type) {
    engine::Animation* anim = m_kAnimation.Get();
    const std::string* name = anim ? FirstName(type) : nullptr;
    engine::AnimationState* state = name ? anim->GetState(*name) : nullptr;
    if (!state) return 0;
    const float length = state->length();
    if (!(length > 0)) return 0;
    // At time 2.5 in a clip of length 2, 1.5 remains; exactly at the end, 0 remains. The state's
    // speed is not counted in.
    return length - Reduce(state->time(), length);
}

// Answers for the clip, not the type: while WALK runs, RUN1 reports playing too, since both name
// the same clip.
bool AnimationCtrl::IsPlayingAnim(int32_t type) {
    engine::Animation* anim = m_kAnimation.Get();
    const std::string* name = anim ? FirstName(type) : nullptr;
    return name && anim->IsPlaying(*name);
}

bool AnimationCtrl::IsPlaying() const {
    engine::Animation* anim = m_kAnimation.Get();
    return anim && anim->isPlaying();
}

}  // namespace KrelGame
