/*
 * Plays animation clips by name: it steps each enabled state's time, fades weights, fires the clip
 * events passed on the way and starts queued cross-fades. Each Animation owns its states, while
 * their numbers (time, speed, weight, flags) sit in a pool of AnimationSystem, found through the
 * owner's base and the state's index. Any change to the list of states therefore has to replace
 * the pool block and renumber the states together. Advance opens a pass and runs AdvanceFrom,
 * which moves the states, calls event receivers and last runs the queue. Receivers may change or
 * destroy the component, so nothing looked up before such a call is trusted after it.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Finite.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Bounds the work of one step over a very short clip or with a huge delta. Time left beyond it is
// folded into the clip for Loop and dropped for PingPong, without firing further events.
constexpr int kMaxPasses = detail::StateValues::kMaxPasses;

// Events with lo < time <= hi (lo <= time when `fromLo`).
void Collect(const AnimationClip* clip, float lo, float hi, bool fromLo, std::vector<AnimationEvent>& out) {
    // The early break needs the clip's events in ascending time. The open lower end keeps an event
    // from firing twice: a step from 0.2 to 0.5 skips an event at 0.2, which the step ending there
    // fired, and takes one at 0.5.
    if (!clip) return;
    for (const AnimationEvent& e : clip->events()) {
        if (e.time > hi) break;
        if (e.time > lo || (fromLo && e.time >= lo)) out.push_back(e);
    }
}

bool HasEvents(const AnimationClip* clip) { return clip && !clip->events().empty(); }

}  // namespace

// --- AnimationState ---

AnimationState::AnimationState(Animation* owner, std::string name, AssetHandle<AnimationClip> clip)
    : owner_(owner), name_(std::move(name)), clip_(std::move(clip)) {}

// Looked up on each call because blocks of the pool can move. A reference from here must not be
// kept while states are added or removed.
detail::StateValues& AnimationState::v() const { return owner_->Values(index_); }

bool AnimationState::enabled() const { return v().enabled(); }
float AnimationState::weight() const { return v().weight; }
WrapMode AnimationState::wrapMode() const { return v().wrapMode(); }
void AnimationState::SetWrapMode(WrapMode m) { v().SetWrapMode(m); }
float AnimationState::time() const { return v().time; }
float AnimationState::speed() const { return v().speed; }

// Switches the state without touching its time, weight or fresh mark. Stamping the current pass
// makes a pass that is already running skip the state, so one started by an event receiver first
// moves in the next pass.
void AnimationState::Enable(bool on) {
    detail::StateValues& s = v();
    if (on && !s.enabled()) s.playedPass = Animation::CurrentPass();
    if (on == s.enabled()) return;
    s.flags = on ? uint8_t(s.flags | detail::StateValues::kEnabled) : uint8_t(s.flags & ~detail::StateValues::kEnabled);
    AnimationSystem::Refresh(owner_);
}

void AnimationState::SetEnabled(bool on) {
    detail::StateValues& s = v();
    // Must be tested before Enable sets the flag. The fresh mark makes the first step include
    // events lying exactly on the start time; a state that is already running does not get it
    // again.
    if (on && !s.enabled()) s.flags |= detail::StateValues::kFresh;
    Enable(on);
    // A state switched off drops its fade, so a later enable does not resume it.
    if (!on) s.flags &= uint8_t(~detail::StateValues::kFading);
}

void AnimationState::SetWeight(float w) {
    if (!detail::AcceptNumber(w, "AnimationState.weight", owner_)) return;
    detail::StateValues& s = v();
    s.weight = w;
    // A weight set by hand ends a running fade, which would otherwise go on changing it.
    s.flags &= uint8_t(~detail::StateValues::kFading);
}

WrapMode AnimationState::effectiveWrapMode() const { return v().EffectiveWrapMode(clip()); }

// Jumps without firing the events in between and sends a ping-pong state forwards again. Only time
// 0 sets the fresh mark, so that an event at 0 fires on the next forward step; other times leave
// the mark as it was.
void AnimationState::SetTime(float t) {
    if (!detail::AcceptNumber(t, "AnimationState.time", owner_)) return;
    detail::StateValues& s = v();
    s.time = t;
    s.flags &= uint8_t(~detail::StateValues::kPingPongBack);
    if (t == 0) s.flags |= detail::StateValues::kFresh;
}

float AnimationState::length() const {
    const AnimationClip* c = clip();
    return c ? c->length() : 0.0f;
}

float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0 ? time() / len : 0.0f;
}

// Scales by the clip length: 0.5 on a clip of length 2 gives time 1. Without a clip the length is
// 0, so any accepted value rewinds to 0.
void AnimationState::SetNormalizedTime(float t) {
    if (!detail::AcceptNumber(t, "AnimationState.normalizedTime", owner_)) return;
    SetTime(t * length());
}

void AnimationState::SetSpeed(float s) {
    if (!detail::AcceptNumber(s, "AnimationState.speed", owner_)) return;
    v().speed = s;
}

void AnimationState::Reset() { v().Stop(); }

// --- Animation ---

namespace {
// One counter for all Animations. Between passes it still holds the last pass's number, so a state
// played then carries an old stamp and moves in the very next pass.
uint32_t g_pass = 1;
}  // namespace

uint32_t Animation::BeginPass() {
    if (++g_pass == 0) ++g_pass;  // 0 marks "played in no pass"
    return g_pass;
}

uint32_t Animation::CurrentPass() { return g_pass; }

Animation::Animation() { RegisterAnimationTypes(); }

Animation::~Animation() {
    AnimationSystem::Remove(this, listSlot_);
    // The block's size is the number of states, so it is given back here, while states_ still
    // exists.
    AnimationSystem::ReleaseValues(base_, states_.size());
}

// Runs on each enable, so an automatic Animation plays its default state again every time it is
// switched back on.
void Animation::OnEnable() {
    AnimationSystem::Add(this, listSlot_);
    if (playAutomatically_ && DefaultState()) Play();
}

// Only leaves the system's list. The states keep their enabled flags and times, and go on from
// there once the component is listed again.
void Animation::OnDisable() { AnimationSystem::Remove(this, listSlot_); }

detail::StateValues& Animation::Values(size_t k) const { return AnimationSystem::ValuesAt(base_ + k); }

std::vector<detail::StateValues> Animation::CopyValues() const {
    std::vector<detail::StateValues> out;
    out.reserve(states_.size());
    for (size_t k = 0; k < states_.size(); ++k) out.push_back(Values(k));
    return out;
}

// The old block is measured by states_.size(), so callers must run this before they add to or
// erase from states_.
void Animation::SetValues(const std::vector<detail::StateValues>& values) {
    // Given back first: making room may move every block, this one's old one included.
    AnimationSystem::ReleaseValues(base_, states_.size());
    base_ = AnimationSystem::AllocateValues(this, values);
}

// Has to follow every change to states_: until the indices are rewritten, a state may read its
// neighbour's values. The new version number tells a running AdvanceFrom that its position may be
// out of date.
void Animation::StatesChanged() {
    for (size_t i = 0; i < states_.size(); ++i) states_[i]->index_ = i;
    ++version_;
    AnimationSystem::Refresh(this);
}

void Animation::InsertState(size_t at, const std::string& name, AssetHandle<AnimationClip> clip) {
    detail::StateValues added;
    // The values hold a plain pointer beside the state's own handle, so the two must be set
    // together; it is read before the handle is moved away below.
    added.clip = clip.shared().get();
    added.SetWrapMode(wrapMode_);
    std::vector<detail::StateValues> values = CopyValues();
    values.insert(values.begin() + ptrdiff_t(at), added);
    SetValues(values);
    states_.insert(states_.begin() + ptrdiff_t(at), std::make_unique<AnimationState>(this, name, std::move(clip)));
    StatesChanged();
}

void Animation::ClearStates() {
    SetValues({});
    states_.clear();
    queue_.clear();
    StatesChanged();
}

void Animation::SetClips(std::vector<AssetHandle<AnimationClip>> clips) {
    ClearStates();
    // Built in one go: the states' values take one block of the pool.
    std::vector<detail::StateValues> values;
    auto add = [&](size_t at, AssetHandle<AnimationClip> clip) {
        detail::StateValues added;
        added.clip = clip.shared().get();
        added.SetWrapMode(wrapMode_);
        values.insert(values.begin() + ptrdiff_t(at), added);
        // Copied first, because the same call that uses the name also moves the clip handle.
        const std::string name = clip->name();
        states_.insert(states_.begin() + ptrdiff_t(at), std::make_unique<AnimationState>(this, name, std::move(clip)));
    };
    auto find = [&](const std::string& name) -> size_t {
        for (size_t i = 0; i < states_.size(); ++i)
            if (states_[i]->name() == name) return i;
        return SIZE_MAX;
    };
    for (auto& c : clips) {
        if (!c) continue;
        // A second clip of one name takes the first one's state.
        if (const size_t i = find(c->name()); i != SIZE_MAX) {
            values[i].clip = c.shared().get();
            states_[i]->clip_ = c;
        } else {
            add(states_.size(), c);
        }
    }
    // A default clip outside the list still gets its state, first.
    if (clip_ && find(clip_->name()) == SIZE_MAX) add(0, clip_);
    // Allocates directly instead of through SetValues. ClearStates has already given the old block
    // back, and SetValues would now release as many slots as there are new states, though none
    // were allocated for them.
    base_ = AnimationSystem::AllocateValues(this, values);
    StatesChanged();
}

// Carries over clips, names, wrap modes, speeds and layers. Time, weight and the playing flags are
// not copied, so the new states start with default values and nothing is playing.
void Animation::CopySettingsFrom(const Animation& o) {
    clip_ = o.clip_;
    playAutomatically_ = o.playAutomatically_;
    wrapMode_ = o.wrapMode_;
    ClearStates();
    for (auto& s : o.states_) {
        InsertState(states_.size(), s->name_, s->clip_);
        AnimationState& copy = *states_.back();
        copy.v().wrap = s->v().wrap;
        copy.v().speed = s->v().speed;
        copy.layer_ = s->layer_;
    }
}

// Overwrites the mode of every existing state, including one set on a single state, and becomes
// the starting mode of states added later.
void Animation::SetWrapMode(WrapMode v) {
    wrapMode_ = v;
    for (size_t k = 0; k < states_.size(); ++k) Values(k).SetWrapMode(v);
}

void Animation::AddClip(AssetHandle<AnimationClip> clip, const std::string& name) {
    if (!clip) {
        Log::Error(Format("Animation.AddClip: no clip for '{0}'", name), this);
        return;
    }
    // A known name keeps its state object, so pointers to it stay valid and its time, speed and
    // weight go on with the new clip.
    if (AnimationState* s = GetState(name)) {
        s->v().clip = clip.shared().get();
        s->clip_ = std::move(clip);
        return;
    }
    InsertState(states_.size(), name, std::move(clip));
}

void Animation::RemoveClip(const std::string& name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s->name() == name; });
    if (it == states_.end()) return;
    // The values lose their entry first, while states_ still has the old count that SetValues
    // needs; the state itself goes afterwards.
    std::vector<detail::StateValues> values = CopyValues();
    values.erase(values.begin() + (it - states_.begin()));
    SetValues(values);
    states_.erase(it);
    StatesChanged();
}

AnimationState* Animation::GetState(const std::string& name) const {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// A set default clip is matched by pointer, not by name, and gives null when no state uses it. The
// first state stands in only when no default clip is set.
AnimationState* Animation::DefaultState() const {
    if (const AnimationClip* c = clip_.Get()) {
        for (auto& s : states_)
            if (s->clip() == c) return s.get();
        return nullptr;
    }
    return states_.empty() ? nullptr : states_.front().get();
}

// With StopAll the layer is ignored; otherwise only states on the layer of `keep` are stopped.
// Disabled states are reset as well.
void Animation::StopOthers(const AnimationState* keep, PlayMode mode) {
    for (auto& s : states_)
        if (s.get() != keep && (mode == PlayMode::StopAll || s->layer() == keep->layer())) s->Reset();
}

bool Animation::Play(PlayMode mode) {
    AnimationState* s = DefaultState();
    if (!s) return false;
    return Play(s->name(), mode);
}

// Takes effect at once at full weight. A state that is already running keeps its time, so playing
// it again does not restart it. Queued entries stay queued.
bool Animation::Play(const std::string& name, PlayMode mode) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warning(Format("Animation state '{0}' could not be played: there is no such state", name), this);
        return false;
    }
    s->SetEnabled(true);
    s->v().weight = 1;
    // SetEnabled(true) leaves a fade alone, so it is ended here; otherwise a fade-out begun
    // earlier would go on against the new weight.
    s->v().flags &= uint8_t(~detail::StateValues::kFading);
    StopOthers(s, mode);
    return true;
}

void Animation::StartFade(AnimationState* s, float fadeLength, PlayMode mode) {
    // A zero or negative length cannot be turned into a rate, so the change is immediate. Written
    // as a negation, the test also catches NaN.
    if (!(fadeLength > 0)) {
        Play(s->name(), mode);
        return;
    }
    s->SetEnabled(true);
    detail::StateValues& v = s->v();
    v.flags |= detail::StateValues::kFading | detail::StateValues::kFadeIn;
    // The rate is the inverse of the length: a fade of 0.25 gives 4.
    v.fadeRate = 1 / fadeLength;
    FadeOthers(s, mode, fadeLength);
}

void Animation::FadeOthers(const AnimationState* keep, PlayMode mode, float fadeLength) {
    for (auto& s : states_) {
        if (s.get() == keep || !s->enabled()) continue;
        if (mode != PlayMode::StopAll && s->layer() != keep->layer()) continue;
        detail::StateValues& v = s->v();
        // Fading without the fade-in flag means fading out, so a state that was still fading in
        // turns round here.
        v.flags = uint8_t((v.flags | detail::StateValues::kFading) & ~detail::StateValues::kFadeIn);
        v.fadeRate = 1 / fadeLength;
    }
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
    if (!detail::AcceptNumber(fadeLength, "Animation.CrossFade", this)) return;
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warning(Format("Animation state '{0}' could not be played: there is no such state", name), this);
        return;
    }
    StartFade(s, fadeLength, mode);
}

bool Animation::OthersPlaying(const AnimationState* s, PlayMode mode) const {
    for (auto& o : states_)
        if (o.get() != s && o->enabled() && (mode == PlayMode::StopAll || o->layer() == s->layer())) return true;
    return false;
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue, PlayMode mode) {
    if (!detail::AcceptNumber(fadeLength, "Animation.CrossFadeQueued", this)) return nullptr;
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warning(Format("Animation state '{0}' could not be queued: there is no such state", name), this);
        return nullptr;
    }
    // Starts at once only if nobody is waiting and nothing in scope plays. A non-empty queue makes
    // the newcomer wait even when all is quiet, which keeps the order of requests.
    if (queue == QueueMode::PlayNow || (queue_.empty() && !OthersPlaying(s, mode))) {
        StartFade(s, fadeLength, mode);
    } else {
        queue_.push_back({name, fadeLength, queue, mode});
        AnimationSystem::Refresh(this);
    }
    // This is the named state itself, not a copy, and it is owned by this Animation: removing the
    // clip ends its life.
    return s;
}

void Animation::RunQueue() {
    // In the order they were queued: each waits for the ones before it.
    while (!queue_.empty()) {
        AnimationState* s = GetState(queue_.front().name);
        // The state may have been removed since it was queued; its entry is dropped so that it
        // cannot block those behind it.
        if (!s) {
            queue_.erase(queue_.begin());
            continue;
        }
        // An entry started in an earlier turn of this loop counts as playing too. Two entries for
        // different states on one layer therefore start one after the other, not together.
        if (OthersPlaying(s, queue_.front().mode)) return;
        // Copied because the erase destroys the entry while its fade length and mode are still
        // needed.
        Queued q = queue_.front();
        queue_.erase(queue_.begin());
        StartFade(s, q.fadeLength, q.mode);
    }
}

void Animation::Stop() {
    for (size_t k = 0; k < states_.size(); ++k) Values(k).Stop();
    queue_.clear();
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->Reset();
    // Waiting entries go too, or the stopped state would start again from the queue.
    std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
}

void Animation::Rewind() {
    // SetTime(0) also sets the fresh mark, so events at 0 fire again. Whether a state is playing
    // does not change.
    for (auto& s : states_) s->SetTime(0);
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->SetTime(0);
}

// Hands the enabled states to the sampler at their present times; no time passes and no events
// fire.
void Animation::Sample() {
    for (auto& s : states_)
        if (s->enabled()) AnimationSampler::SampleAnimation(s->clip(), gameObject(), s->time());
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled();
}

bool Animation::isPlaying() const {
    for (size_t k = 0; k < states_.size(); ++k)
        if (Values(k).enabled()) return true;
    return false;
}

namespace {

// Moves a ping-pong state by `delta` (> 0: along its direction), turning at both ends.
void PingPong(float len, float delta, bool& back, float& time, bool fresh, const AnimationClip* clip,
              std::vector<AnimationEvent>* fired) {
    float pos = time;
    float remaining = delta;
    bool fromLo = fresh;
    // Twice the pass limit, since one full cycle has two legs.
    for (int pass = 0; remaining > 0 && pass < kMaxPasses * 2; ++pass) {
        if (!back) {
            const float step = std::min(remaining, len - pos);
            if (fired) Collect(clip, pos, pos + step, fromLo, *fired);
            pos += step;
            remaining -= step;
            if (pos >= len) back = true;
        } else {
            const float step = std::min(remaining, pos);
            pos -= step;
            remaining -= step;
            if (pos <= 0) {
                back = false;
                fromLo = true;  // the turn at 0 passes an event at 0 again
            }
        }
    }
    if (remaining > 0) pos = std::clamp(pos, 0.0f, len);
    time = pos;
}

void SetFlag(uint8_t& flags, uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

}  // namespace

void Animation::Advance(float dt) {
    // A NaN or infinite step would spoil the time of every running state.
    if (!std::isfinite(dt)) return;
    AdvanceFrom(0, dt, BeginPass());
}

// `from` is the index of the first state to move, and `pass` is the number compared with the stamp
// that Enable sets.
void Animation::AdvanceFrom(size_t from, float dt, uint32_t pass) {
    using V = detail::StateValues;
    // States played during the pass begin with the next one; stopped ones are skipped. Receivers may change the
    // states, so the values are looked up again after every call out.
    for (size_t k = from; k < states_.size(); ++k) {
        V& s = Values(k);
        if (!s.enabled() || s.playedPass == pass) continue;
        s.playedPass = 0;
        if (s.StepFade(dt)) continue;
        const float delta = dt * s.speed;
        if (delta == 0) continue;  // speed 0 holds time
        const bool fresh = s.flags & V::kFresh;
        // Cleared only after the test for a zero delta, so a state held at speed 0 keeps its mark
        // and still fires its first event once it moves.
        s.flags &= uint8_t(~V::kFresh);
        const AnimationClip* clip = s.liveClip();
        const float len = clip ? clip->length() : 0.0f;
        const WrapMode mode = s.EffectiveWrapMode(clip);
        std::vector<AnimationEvent> fired;
        // Null when going backwards or when the clip has no events, which spares the collecting
        // below.
        std::vector<AnimationEvent>* out = delta > 0 && HasEvents(clip) ? &fired : nullptr;
        float t = s.time;
        // Without a clip or length there is no way to travel: events at 0 fire once while fresh,
        // Once ends at once, and the other modes stay at 0.
        if (len <= 0) {
            if (out && fresh) Collect(clip, 0, 0, true, fired);
            if (mode == WrapMode::Once) s.Stop();
            else s.time = 0;
        } else if (delta < 0) {
            // Backwards: no events.
            t += delta;
            switch (mode) {
                case WrapMode::Loop:
                    // With length 1, a t of -0.25 becomes 0.75. A t of exactly -1 gives a
                    // remainder of 0 and so 1, which the next line folds to 0.
                    if (t < 0) t = len + std::fmod(t, len);
                    if (t >= len) t = 0;
                    s.time = t;
                    break;
                case WrapMode::PingPong: {
                    // Running backwards is the same walk with the direction turned round, so the
                    // flag is inverted on the way in and again on the way out. From 0.25 going up,
                    // a delta of -0.5 goes down to 0, turns and ends at 0.25 with the flag set.
                    bool back = !(s.flags & V::kPingPongBack);
                    float time = s.time;
                    PingPong(len, -delta, back, time, false, nullptr, nullptr);
                    SetFlag(s.flags, V::kPingPongBack, !back);
                    s.time = time;
                    break;
                }
                case WrapMode::ClampForever: s.time = std::max(t, 0.0f); break;
                default:
                    if (t <= 0) s.Stop();
                    else s.time = std::min(t, len);
                    break;
            }
        } else {
            switch (mode) {
                case WrapMode::Loop: {
                    t += delta;
                    // The range is split at the end of the clip. With length 1, time 0.75 and
                    // delta 0.5, this takes events after 0.75 up to 1, and the loop below takes
                    // those from 0 to 0.25, both ends included.
                    if (out) Collect(clip, s.time, std::min(t, len), fresh, fired);
                    int passes = 0;
                    while (t >= len && passes++ < kMaxPasses) {
                        t -= len;
                        if (out) Collect(clip, 0, std::min(t, len), true, fired);
                    }
                    if (t >= len) t = std::fmod(t, len);
                    s.time = t;
                    break;
                }
                case WrapMode::PingPong: {
                    float time = s.time;
                    bool back = s.flags & V::kPingPongBack;
                    PingPong(len, delta, back, time, fresh, clip, out);
                    SetFlag(s.flags, V::kPingPongBack, back);
                    s.time = time;
                    break;
                }
                case WrapMode::ClampForever:
                    t = std::min(t + delta, len);
                    // Once the end is reached, t no longer grows and the events there do not fire
                    // again.
                    if (out && (t > s.time || fresh)) Collect(clip, s.time, t, fresh, fired);
                    s.time = std::max(t, s.time);
                    break;
                default:  // Once
                    t += delta;
                    if (out) Collect(clip, s.time, std::min(t, len), fresh, fired);
                    // Stopped before the events go out, so a receiver of the last event sees the
                    // state as ended and may play it again.
                    if (t >= len) s.Stop();
                    else s.time = t;
                    break;
            }
        }
        // From here on `s` must not be used: receivers may add or remove states, which can move
        // the pool. The new time is already stored, so they see it.
        if (fired.empty()) continue;
        AnimationState* state = states_[k].get();
        const uint64_t version = version_;
        // False means the component is gone or inactive, so the pass ends without touching a
        // member, and the queue is not run.
        if (!FireEvents(state, fired)) return;
        if (version_ != version) {
            // States came or went: go on with the states after this one, wherever it is now.
            size_t at = states_.size();  // gone: the pass ends here
            // The pointer is only compared, never followed, as the state may have been destroyed.
            // If it moved from index 2 to 1, `at` is 2, and k becomes 1 so that the loop's
            // increment goes on at 2. With no states left, k wraps round and the increment brings
            // it to 0, which ends the loop.
            for (size_t i = 0; i < states_.size(); ++i)
                if (states_[i].get() == state) at = i + 1;
            k = at - 1;
        }
    }
    RunQueue();
    AnimationSystem::Refresh(this);
}

bool Animation::FireEvents(AnimationState* s, const std::vector<AnimationEvent>& calls) {
    // Receivers may stop, remove, disable or destroy anything: hold what is needed and look again after each.
    Ref<Animation> self(this);
    // The state may be destroyed by the first receiver, so its clip is held here and `s` is not
    // read again.
    AssetHandle<AnimationClip> clip = s->clip_;
    for (const AnimationEvent& e : calls) {
        AnimationEvents::Fire(gameObject(), clip.Get(), e);
        // The order matters: isActiveAndEnabled reads this object and may be called only once
        // `self` shows it still exists.
        if (!self || !isActiveAndEnabled()) return false;
    }
    return true;
}

// --- AnimationSampler ---

namespace {
constexpr size_t kKeptSamples = 256;
std::vector<AnimationSampler::Sample>& Samples() {
    static std::vector<AnimationSampler::Sample> samples;
    return samples;
}
}  // namespace

// Only notes the request; it does not pose the target. At 256 entries the oldest 128 are dropped
// before the new one is added, so the list never grows past 256 and a drop is not needed on every
// call.
void AnimationSampler::SampleAnimation(const AnimationClip* clip, GameObject* target, float time) {
    if (!clip || !target) return;
    auto& samples = Samples();
    if (samples.size() >= kKeptSamples) samples.erase(samples.begin(), samples.begin() + kKeptSamples / 2);
    samples.push_back({Ref<GameObject>(target), clip, time});
}

const std::vector<AnimationSampler::Sample>& AnimationSampler::Recorded() { return Samples(); }

void AnimationSampler::ResetForTests() { Samples().clear(); }

}  // namespace engine
