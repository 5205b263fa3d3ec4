#include "engine/tween/Tweens.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenArena.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct State {
    // Creation order. Ended tweens stay until the next compaction, so that a
    // tick or a kill-all can walk the list while callbacks end and add tweens.
    std::vector<std::shared_ptr<Tween>> tweens;
    size_t ended = 0;  // entries of `tweens` that no longer run in the registry
    // Target (by its liveness block, which a running tween keeps) to its running tweens.
    std::unordered_map<const detail::ObjectLife*, std::vector<Tween*>> byTarget;
    int32_t playing = 0;
    int ticking = 0;
    bool safeMode = true;
    Ease defaultEase = Ease::Linear;
    bool hooked = false;
    uint64_t generation = 0;
    EventHandle hook = 0;
    uint64_t clears = 0;  // bumped whenever the list is dropped as a whole
};
State& S() {
    static State s;
    return s;
}

void DropAll() {
    State& s = S();
    s.tweens.clear();
    s.byTarget.clear();
    s.ended = 0;
    s.playing = 0;
    ++s.clears;
}

// The loop's reset clears its hooks; tweens of an earlier run are dropped with them.
void EnsureHooked() {
    State& s = S();
    FrameLoop& loop = FrameLoop::Instance();
    if (s.hooked && s.generation == loop.resetGeneration()) return;
    if (s.hooked) DropAll();
    s.generation = loop.resetGeneration();
    s.hook = loop.onUpdate.Add([] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    s.hooked = true;
}

class InertTween final : public Tween {
public:
    InertTween() : Tween(Inert{}) {}

protected:
    void Apply(float) override {}
};

// A member value of a component, from its value at the start.
template <class C, class T, T (C::*Get)() const, void (C::*Set)(T)>
class MemberTween final : public Tween {
public:
    MemberTween(C* obj, T to, float duration) : Tween(duration), obj_(obj), to_(to) { SetTarget(obj); }

protected:
    // Most frames of the many moves a screen runs at once take this path.
    bool Tick(double dt) override {
        float p;
        if (!targetAlive() || !SteadyStep(dt, p)) return Tween::Tick(dt);
        (obj_->*Set)(TweenLerp(from_, to_, p));
        return active_;
    }
    void Begin() override {
        if (targetAlive()) from_ = (obj_->*Get)();
    }
    void Apply(float p) override {
        if (targetAlive()) (obj_->*Set)(TweenLerp(from_, to_, p));
    }

private:
    C* obj_;  // read only while the target is alive
    T from_{};
    T to_;
};

using WorldMove = MemberTween<Transform, Vector3, &Transform::position, &Transform::SetPosition>;
using LocalMoveTween = MemberTween<Transform, Vector3, &Transform::localPosition, &Transform::SetLocalPosition>;
using ScaleTween = MemberTween<Transform, Vector3, &Transform::localScale, &Transform::SetLocalScale>;
using RotateTween = MemberTween<Transform, Quaternion, &Transform::rotation, &Transform::SetRotation>;
using AnchoredTween = MemberTween<RectTransform, Vector2, &RectTransform::anchoredPosition,
                                  &RectTransform::SetAnchoredPosition>;
using ColorTween = MemberTween<Graphic, Color, &Graphic::color, &Graphic::SetColor>;
using GroupFade = MemberTween<CanvasGroup, float, &CanvasGroup::alpha, &CanvasGroup::SetAlpha>;

class LookTween final : public Tween {
public:
    LookTween(Transform* t, Vector3 point, float duration) : Tween(duration), t_(t), point_(point) { SetTarget(t); }

protected:
    void Begin() override {
        if (!targetAlive()) return;
        from_ = to_ = t_->rotation();
        const Vector3 dir = point_ - t_->position();
        // Facing its own position has no direction: the rotation stays.
        if (dir.sqrMagnitude() > 1e-10f) to_ = Quaternion::LookRotation(dir, Vector3::up);
    }
    void Apply(float p) override {
        if (targetAlive()) t_->SetRotation(Quaternion::SlerpUnclamped(from_, to_, p));
    }

private:
    Transform* t_;
    Vector3 point_;
    Quaternion from_ = Quaternion::identity;
    Quaternion to_ = Quaternion::identity;
};

class AlphaTween final : public Tween {
public:
    AlphaTween(Graphic* g, float to, float duration) : Tween(duration), g_(g), to_(to) { SetTarget(g); }

protected:
    void Begin() override {
        if (targetAlive()) from_ = g_->color().a;
    }
    void Apply(float p) override {
        if (!targetAlive()) return;
        Color c = g_->color();
        c.a = from_ + (to_ - from_) * p;
        g_->SetColor(c);
    }

private:
    Graphic* g_;
    float from_ = 0;
    float to_;
};

class CallTween final : public Tween {
public:
    explicit CallTween(float seconds) : Tween(0.0f) { duration_ = CheckedSeconds(seconds, "DelayedCall"); }

protected:
    void Apply(float) override {}
};

template <class W, class C, class... A>
std::shared_ptr<Tween> Start(const char* what, C* target, A... args) {
    if (!target) return Tweens::Refused(what);
    auto tween = detail::MakeTween<W>(target, args...);
    Tweens::Add(tween);
    return tween;
}

}  // namespace

void Tweens::SetStopWhenTargetDestroyed(bool on) { S().safeMode = on; }
bool Tweens::stopWhenTargetDestroyed() { return S().safeMode; }
void Tweens::SetDefaultEase(Ease ease) { S().defaultEase = ease == Ease::Unset ? Ease::Linear : ease; }
Ease Tweens::defaultEase() { return S().defaultEase; }

std::shared_ptr<Tween> Tweens::Refused(const char* what) {
    Log::Error(std::string(what) + "; no tween starts");
    return std::make_shared<InertTween>();
}

std::shared_ptr<Tween> Tweens::Move(Transform* t, Vector3 to, float duration) {
    return Start<WorldMove>("Tweens.Move: no transform", t, to, duration);
}
std::shared_ptr<Tween> Tweens::LocalMove(Transform* t, Vector3 to, float duration) {
    return Start<LocalMoveTween>("Tweens.LocalMove: no transform", t, to, duration);
}
std::shared_ptr<Tween> Tweens::AnchoredMove(RectTransform* t, Vector2 to, float duration) {
    return Start<AnchoredTween>("Tweens.AnchoredMove: no rect transform", t, to, duration);
}
std::shared_ptr<Tween> Tweens::LocalScale(Transform* t, Vector3 to, float duration) {
    return Start<ScaleTween>("Tweens.LocalScale: no transform", t, to, duration);
}
std::shared_ptr<Tween> Tweens::Rotate(Transform* t, Quaternion to, float duration) {
    return Start<RotateTween>("Tweens.Rotate: no transform", t, to, duration);
}
std::shared_ptr<Tween> Tweens::LookAt(Transform* t, Vector3 point, float duration) {
    return Start<LookTween>("Tweens.LookAt: no transform", t, point, duration);
}
std::shared_ptr<Tween> Tweens::ColorTo(Graphic* g, Color to, float duration) {
    return Start<ColorTween>("Tweens.ColorTo: no graphic", g, to, duration);
}
std::shared_ptr<Tween> Tweens::Fade(Graphic* g, float to, float duration) {
    return Start<AlphaTween>("Tweens.Fade: no graphic", g, to, duration);
}
std::shared_ptr<Tween> Tweens::Fade(Graphic* g, float from, float to, float duration) {
    if (!g) return Refused("Tweens.Fade: no graphic");
    Color c = g->color();
    c.a = from;
    g->SetColor(c);
    return Fade(g, to, duration);
}
std::shared_ptr<Tween> Tweens::Fade(CanvasGroup* group, float to, float duration) {
    return Start<GroupFade>("Tweens.Fade: no canvas group", group, to, duration);
}

std::shared_ptr<Tween> Tweens::DelayedCall(float seconds, std::function<void()> fn) {
    if (!fn) return Refused("Tweens.DelayedCall: no function");
    auto tween = detail::MakeTween<CallTween>(seconds);
    tween->OnComplete(std::move(fn));
    Add(tween);
    return tween;
}

std::shared_ptr<TweenChain> Tweens::Chain() {
    auto chain = detail::MakeTween<TweenChain>();
    Add(chain);
    return chain;
}

void Tweens::Add(const std::shared_ptr<Tween>& tween) {
    if (!tween || !tween->active_ || tween->attached_) return;
    EnsureHooked();
    State& s = S();
    if (tween->ease_ == Ease::Unset) tween->ease_ = s.defaultEase;
    // Long runs of kills outside the tick (no frame in between) would grow the list.
    if (s.ended > 64 && s.ended * 2 > s.tweens.size()) Compact();
    tween->attached_ = true;
    tween->registered_ = true;
    s.tweens.push_back(tween);
    ++s.playing;
    if (tween->hasTarget_) IndexAdd(tween.get(), tween->target_.LifeBlock());
    if (auto* chain = dynamic_cast<TweenChain*>(tween.get()))
        for (const Ref<Object>& t : chain->memberTargets_) IndexAdd(chain, t.LifeBlock());
}

void Tweens::Compact() {
    State& s = S();
    if (s.ticking || s.ended == 0) return;
    std::erase_if(s.tweens, [](const std::shared_ptr<Tween>& t) { return !t->active_ || !t->registered_; });
    s.ended = 0;
}

void Tweens::IndexAdd(Tween* tween, const detail::ObjectLife* key) {
    if (key) S().byTarget[key].push_back(tween);
}

void Tweens::IndexRemove(Tween* tween, const detail::ObjectLife* key) {
    State& s = S();
    auto it = s.byTarget.find(key);
    if (it == s.byTarget.end()) return;
    auto& list = it->second;
    // Creation order is kept: a kill with completion runs them in that order.
    auto pos = std::find(list.begin(), list.end(), tween);
    if (pos != list.end()) list.erase(pos);
    if (list.empty()) s.byTarget.erase(it);
}

void Tweens::Detach(Tween* tween) {
    Retire(tween);
    tween->registered_ = false;
    tween->attached_ = false;
}

void Tweens::Retire(Tween* tween) {
    if (!tween->registered_) return;
    State& s = S();
    --s.playing;
    ++s.ended;
    if (tween->hasTarget_) IndexRemove(tween, tween->target_.LifeBlock());
    if (auto* chain = dynamic_cast<TweenChain*>(tween))
        for (const Ref<Object>& t : chain->memberTargets_) IndexRemove(chain, t.LifeBlock());
}

int32_t Tweens::KillAll(bool complete) {
    State& s = S();
    const uint64_t clears = s.clears;
    // Tweens that completions start meanwhile are left running.
    const size_t n = s.tweens.size();
    int32_t killed = 0;
    for (size_t i = 0; i < n && i < s.tweens.size() && s.clears == clears; ++i) {
        std::shared_ptr<Tween> t = s.tweens[i];
        if (!t->active_ || !t->registered_) continue;
        ++killed;
        t->Kill(complete);
    }
    Compact();
    return killed;
}

int32_t Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    State& s = S();
    auto it = s.byTarget.find(target->life());
    if (it == s.byTarget.end()) return 0;
    // Held, since the kills change the list and completions may drop the tweens.
    std::vector<std::shared_ptr<Tween>> list;
    list.reserve(it->second.size());
    for (Tween* t : it->second) list.push_back(t->shared_from_this());
    int32_t killed = 0;
    for (auto& t : list) {
        if (!t->active_ || !t->registered_) continue;
        ++killed;
        t->Kill(complete);
    }
    return killed;
}

int32_t Tweens::TotalPlaying() { return S().playing; }

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    if (s.tweens.empty()) return;
    const uint64_t clears = s.clears;
    ++s.ticking;
    // Tweens started by callbacks during this tick wait for the next one.
    const size_t n = s.tweens.size();
    constexpr size_t kAhead = 8;  // tweens live apart on the heap: fetch the next ones early
    for (size_t i = 0; i < n && s.clears == clears; ++i) {
        if (i + kAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(s.tweens[i + kAhead].get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        // And the liveness of the targets a little closer, once their tweens are in.
        if (i + kAhead / 2 < n) {
            const Tween* soon = s.tweens[i + kAhead / 2].get();
            __builtin_prefetch(soon->target_.LifeBlock());
        }
        Tween* t = s.tweens[i].get();
        if (!t->active_ || !t->registered_) continue;
        // Plain tweens check their own target as they tick.
        if (t->chain_ && s.safeMode && t->TargetGone()) {
            t->End();
            continue;
        }
        try {
            t->Tick(t->unscaled_ ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            // A failing setter or callback ends its own tween only.
            Log::Exception(e);
            if (s.clears == clears) t->End();
        }
    }
    --s.ticking;
    Compact();
}

void Tweens::ResetForTests() {
    State& s = S();
    DropAll();
    s.safeMode = true;
    s.defaultEase = Ease::Linear;
}

}  // namespace engine
