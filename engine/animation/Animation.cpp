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

// A state's time can pass its clip many times in one frame (a tiny clip, a huge frame): events fire for this
// many passes at most, then the time just wraps.
constexpr int kMaxPasses = 64;

// Events with lo < time <= hi (lo <= time when `fromLo`).
void Collect(const AnimationClip* clip, float lo, float hi, bool fromLo, std::vector<AnimationEvent>& out) {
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

void AnimationState::Enable(bool v) {
    if (v != enabled_) owner_->activeDirty_ = true;
    enabled_ = v;
}

void AnimationState::SetEnabled(bool v) {
    if (v && !enabled_) fresh_ = true;
    Enable(v);
    if (!v) fading_ = false;
}

void AnimationState::SetWeight(float v) {
    if (!detail::AcceptNumber(v, "AnimationState.weight", owner_)) return;
    weight_ = v;
    fading_ = false;
}

WrapMode AnimationState::effectiveWrapMode() const {
    WrapMode m = wrapMode_;
    if (m == WrapMode::Default)
        if (const AnimationClip* c = clip()) m = c->wrapMode();
    return m == WrapMode::Default ? WrapMode::Once : m;
}

void AnimationState::SetTime(float v) {
    if (!detail::AcceptNumber(v, "AnimationState.time", owner_)) return;
    time_ = v;
    pingPongBack_ = false;
    if (v == 0) fresh_ = true;
}

float AnimationState::length() const {
    const AnimationClip* c = clip();
    return c ? c->length() : 0.0f;
}

float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0 ? time_ / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float v) {
    if (!detail::AcceptNumber(v, "AnimationState.normalizedTime", owner_)) return;
    SetTime(v * length());
}

void AnimationState::SetSpeed(float v) {
    if (!detail::AcceptNumber(v, "AnimationState.speed", owner_)) return;
    speed_ = v;
}

void AnimationState::Reset() {
    Enable(false);
    weight_ = 0;
    time_ = 0;
    fading_ = false;
    fresh_ = true;
    pingPongBack_ = false;
}

// --- Animation ---

Animation::Animation() { RegisterAnimationTypes(); }

Animation::~Animation() { AnimationSystem::Remove(this, listSlot_); }

void Animation::OnEnable() {
    AnimationSystem::Add(this, listSlot_);
    if (playAutomatically_ && DefaultState()) Play();
}

void Animation::OnDisable() { AnimationSystem::Remove(this, listSlot_); }

void Animation::SetClips(std::vector<AssetHandle<AnimationClip>> clips) {
    states_.clear();
    queue_.clear();
    StatesChanged();
    for (auto& c : clips)
        if (c) AddClip(c, c->name());
    // A default clip outside the list still gets its state, first.
    if (clip_ && !GetState(clip_->name())) {
        states_.insert(states_.begin(), std::make_unique<AnimationState>(this, clip_->name(), clip_));
        states_.front()->SetWrapMode(wrapMode_);
        StatesChanged();
    }
}

void Animation::CopySettingsFrom(const Animation& o) {
    clip_ = o.clip_;
    playAutomatically_ = o.playAutomatically_;
    wrapMode_ = o.wrapMode_;
    states_.clear();
    queue_.clear();
    StatesChanged();
    for (auto& s : o.states_) {
        auto copy = std::make_unique<AnimationState>(this, s->name_, s->clip_);
        copy->wrapMode_ = s->wrapMode_;
        copy->layer_ = s->layer_;
        copy->speed_ = s->speed_;
        states_.push_back(std::move(copy));
    }
}

void Animation::SetWrapMode(WrapMode v) {
    wrapMode_ = v;
    for (auto& s : states_) s->SetWrapMode(v);
}

void Animation::AddClip(AssetHandle<AnimationClip> clip, const std::string& name) {
    if (!clip) {
        Log::Error(Format("Animation.AddClip: no clip for '{0}'", name), this);
        return;
    }
    if (AnimationState* s = GetState(name)) {
        s->clip_ = std::move(clip);
        return;
    }
    states_.push_back(std::make_unique<AnimationState>(this, name, std::move(clip)));
    states_.back()->SetWrapMode(wrapMode_);
    StatesChanged();
}

void Animation::RemoveClip(const std::string& name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s->name() == name; });
    if (it == states_.end()) return;
    states_.erase(it);
    StatesChanged();
}

AnimationState* Animation::GetState(const std::string& name) const {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::DefaultState() const {
    if (const AnimationClip* c = clip_.Get()) {
        for (auto& s : states_)
            if (s->clip() == c) return s.get();
        return nullptr;
    }
    return states_.empty() ? nullptr : states_.front().get();
}

void Animation::StopOthers(const AnimationState* keep, PlayMode mode) {
    for (auto& s : states_)
        if (s.get() != keep && (mode == PlayMode::StopAll || s->layer() == keep->layer())) s->Reset();
}

bool Animation::Play(PlayMode mode) {
    AnimationState* s = DefaultState();
    if (!s) return false;
    return Play(s->name(), mode);
}

bool Animation::Play(const std::string& name, PlayMode mode) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warning(Format("Animation state '{0}' could not be played: there is no such state", name), this);
        return false;
    }
    s->SetEnabled(true);
    s->weight_ = 1;
    s->fading_ = false;
    StopOthers(s, mode);
    return true;
}

void Animation::StartFade(AnimationState* s, float fadeLength, PlayMode mode) {
    if (!(fadeLength > 0)) {
        Play(s->name(), mode);
        return;
    }
    s->SetEnabled(true);
    s->fading_ = true;
    s->fadeTarget_ = 1;
    s->fadeRate_ = 1 / fadeLength;
    FadeOthers(s, mode, fadeLength);
}

void Animation::FadeOthers(const AnimationState* keep, PlayMode mode, float fadeLength) {
    for (auto& s : states_) {
        if (s.get() == keep || !s->enabled_) continue;
        if (mode != PlayMode::StopAll && s->layer() != keep->layer()) continue;
        s->fading_ = true;
        s->fadeTarget_ = 0;
        s->fadeRate_ = 1 / fadeLength;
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
        if (o.get() != s && o->enabled_ && (mode == PlayMode::StopAll || o->layer() == s->layer())) return true;
    return false;
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue, PlayMode mode) {
    if (!detail::AcceptNumber(fadeLength, "Animation.CrossFadeQueued", this)) return nullptr;
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warning(Format("Animation state '{0}' could not be queued: there is no such state", name), this);
        return nullptr;
    }
    if (queue == QueueMode::PlayNow || (queue_.empty() && !OthersPlaying(s, mode)))
        StartFade(s, fadeLength, mode);
    else
        queue_.push_back({name, fadeLength, queue, mode});
    return s;
}

void Animation::RunQueue() {
    // In the order they were queued: each waits for the ones before it.
    while (!queue_.empty()) {
        AnimationState* s = GetState(queue_.front().name);
        if (!s) {
            queue_.erase(queue_.begin());
            continue;
        }
        if (OthersPlaying(s, queue_.front().mode)) return;
        Queued q = queue_.front();
        queue_.erase(queue_.begin());
        StartFade(s, q.fadeLength, q.mode);
    }
}

void Animation::Stop() {
    for (auto& s : states_) s->Reset();
    queue_.clear();
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->Reset();
    std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
}

void Animation::Rewind() {
    for (auto& s : states_) s->SetTime(0);
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->SetTime(0);
}

void Animation::Sample() {
    for (auto& s : states_)
        if (s->enabled_) AnimationSampler::SampleAnimation(s->clip(), gameObject(), s->time());
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled_;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled_) return true;
    return false;
}

namespace {

// Moves a ping-pong state by `delta` (> 0: along its direction), turning at both ends.
void PingPong(float len, float delta, bool& back, float& time, bool fresh, const AnimationClip* clip,
              std::vector<AnimationEvent>* fired) {
    float pos = time;
    float remaining = delta;
    bool fromLo = fresh;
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

}  // namespace

void Animation::RebuildActive(size_t from) {
    active_.clear();
    for (size_t i = from; i < states_.size(); ++i)
        if (states_[i]->enabled_) active_.push_back(states_[i].get());
}

void Animation::Advance(float dt) {
    if (!std::isfinite(dt)) return;
    if (activeDirty_) {
        RebuildActive();
        activeDirty_ = false;
    }
    // States played during the pass begin with the next frame; stopped ones are skipped.
    for (size_t k = 0; k < active_.size(); ++k) {
        AnimationState* s = active_[k];
        if (!s->enabled_) continue;
        if (s->fading_) {
            const float step = s->fadeRate_ * dt;
            if (s->weight_ < s->fadeTarget_)
                s->weight_ = std::min(s->fadeTarget_, s->weight_ + step);
            else
                s->weight_ = std::max(s->fadeTarget_, s->weight_ - step);
            if (s->weight_ == s->fadeTarget_) {
                s->fading_ = false;
                if (s->fadeTarget_ == 0) {
                    s->Reset();
                    continue;
                }
            }
        }
        const float delta = dt * s->speed_;
        if (delta == 0) continue;  // speed 0 holds time
        const bool fresh = s->fresh_;
        s->fresh_ = false;
        const AnimationClip* clip = s->clip_.Get();
        const float len = clip ? clip->length() : 0.0f;
        const WrapMode mode = s->effectiveWrapMode();
        std::vector<AnimationEvent> fired;
        std::vector<AnimationEvent>* out = delta > 0 && HasEvents(clip) ? &fired : nullptr;
        float t = s->time_;
        if (len <= 0) {
            if (out && fresh) Collect(clip, 0, 0, true, fired);
            if (mode == WrapMode::Once) s->Reset();
            else s->time_ = 0;
        } else if (delta < 0) {
            // Backwards: no events.
            t += delta;
            switch (mode) {
                case WrapMode::Loop:
                    if (t < 0) t = len + std::fmod(t, len);
                    if (t >= len) t = 0;
                    s->time_ = t;
                    break;
                case WrapMode::PingPong: {
                    bool back = !s->pingPongBack_;
                    float time = s->time_;
                    PingPong(len, -delta, back, time, false, nullptr, nullptr);
                    s->pingPongBack_ = !back;
                    s->time_ = time;
                    break;
                }
                case WrapMode::ClampForever: s->time_ = std::max(t, 0.0f); break;
                default:
                    if (t <= 0) s->Reset();
                    else s->time_ = std::min(t, len);
                    break;
            }
        } else {
            switch (mode) {
                case WrapMode::Loop: {
                    t += delta;
                    if (out) Collect(clip, s->time_, std::min(t, len), fresh, fired);
                    int pass = 0;
                    while (t >= len && pass++ < kMaxPasses) {
                        t -= len;
                        if (out) Collect(clip, 0, std::min(t, len), true, fired);
                    }
                    if (t >= len) t = std::fmod(t, len);
                    s->time_ = t;
                    break;
                }
                case WrapMode::PingPong: {
                    float time = s->time_;
                    PingPong(len, delta, s->pingPongBack_, time, fresh, clip, out);
                    s->time_ = time;
                    break;
                }
                case WrapMode::ClampForever:
                    t = std::min(t + delta, len);
                    if (out && (t > s->time_ || fresh)) Collect(clip, s->time_, t, fresh, fired);
                    s->time_ = std::max(t, s->time_);
                    break;
                default:  // Once
                    t += delta;
                    if (out) Collect(clip, s->time_, std::min(t, len), fresh, fired);
                    if (t >= len) s->Reset();
                    else s->time_ = t;
                    break;
            }
        }
        if (fired.empty()) continue;
        const uint64_t version = version_;
        if (!FireEvents(s, fired)) return;
        if (version_ != version) {
            // States came or went: go on with the playing states after this one, wherever it is now.
            size_t at = states_.size();  // gone: the pass ends here
            for (size_t i = 0; i < states_.size(); ++i)
                if (states_[i].get() == s) at = i + 1;
            RebuildActive(at);
            activeDirty_ = true;
            k = size_t(-1);
        }
    }
    RunQueue();
}

bool Animation::FireEvents(AnimationState* s, const std::vector<AnimationEvent>& calls) {
    // Receivers may stop, remove, disable or destroy anything: hold what is needed and look again after each.
    Ref<Animation> self(this);
    AssetHandle<AnimationClip> clip = s->clip_;
    for (const AnimationEvent& e : calls) {
        AnimationEvents::Fire(gameObject(), clip.Get(), e);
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

void AnimationSampler::SampleAnimation(const AnimationClip* clip, GameObject* target, float time) {
    if (!clip || !target) return;
    auto& samples = Samples();
    if (samples.size() >= kKeptSamples) samples.erase(samples.begin(), samples.begin() + kKeptSamples / 2);
    samples.push_back({Ref<GameObject>(target), clip, time});
}

const std::vector<AnimationSampler::Sample>& AnimationSampler::Recorded() { return Samples(); }

void AnimationSampler::ResetForTests() { Samples().clear(); }

}  // namespace engine
