#include "engine/tween/Tweens.h"

#include <algorithm>
#include <exception>
#include <iterator>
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
namespace detail {
// The steady frames of a plain transform move or scale, packed for the tick:
// the loop reads this, the target's liveness and the transform, and leaves the
// tween itself alone until it nears its end or anything about it changes.
// Each lane fills one cache line.
struct alignas(64) TweenLane {
    enum Kind : uint8_t { None, LocalPosition, LocalScale, Position };
    Transform* obj;
    const ObjectLife* life;
    double elapsed;
    double endAt;
    double perSecond;
    Vector3 from;
    Vector3 delta;  // to - from, as every frame would compute it
};
static_assert(sizeof(TweenLane) == 64);
}  // namespace detail

namespace {
using detail::TweenLane;

// A lane's kind, time and ease in one byte, kept apart from the lanes so that
// the loop finds runs of alike lanes in a small array (0: not laned).
constexpr uint8_t LaneTag(TweenLane::Kind kind, Ease ease, bool unscaled) {
    return uint8_t(kind | (unscaled ? 4 : 0) | uint8_t(ease) << 3);
}
static_assert(uint8_t(Ease::InOutCubic) < 32);
constexpr TweenLane::Kind TagKind(uint8_t tag) { return TweenLane::Kind(tag & 3); }
constexpr bool TagUnscaled(uint8_t tag) { return tag & 4; }
constexpr Ease TagEase(uint8_t tag) { return Ease(tag >> 3); }

struct State {
    // Creation order. Ended tweens stay until the next compaction, so that a
    // tick or a kill-all can walk the list while callbacks end and add tweens.
    std::vector<std::shared_ptr<Tween>> tweens;
    // One per entry of `tweens`; the lane is in use where its tag's kind is not None.
    std::vector<TweenLane> lanes;
    std::vector<uint8_t> tags;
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

}  // namespace

void Tweens::DropAll() {
    State& s = S();
    // Tweens held elsewhere keep their elapsed time.
    for (auto& t : s.tweens)
        if (t->laned_) Tweens::Unlane(t.get());
    s.tweens.clear();
    s.lanes.clear();
    s.tags.clear();
    s.byTarget.clear();
    s.ended = 0;
    s.playing = 0;
    ++s.clears;
}

// The loop's reset clears its hooks; tweens of an earlier run are dropped with them.
void Tweens::EnsureHooked() {
    State& s = S();
    FrameLoop& loop = FrameLoop::Instance();
    if (s.hooked && s.generation == loop.resetGeneration()) return;
    if (s.hooked) DropAll();
    s.generation = loop.resetGeneration();
    s.hook = loop.onUpdate.Add([] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    s.hooked = true;
}

namespace {

class InertTween final : public Tween {
public:
    InertTween() : Tween(Inert{}) {}

protected:
    void Apply(float) override {}
};

// A member value of a component, from its value at the start.
template <class C, class T, T (C::*Get)() const, void (C::*Set)(T), TweenLane::Kind Lane = TweenLane::None>
class MemberTween final : public Tween {
public:
    MemberTween(C* obj, T to, float duration) : Tween(duration), obj_(obj), to_(to) {
        SetTarget(obj);
        laneKind_ = Lane;
    }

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
    void FillLane(TweenLane& lane) const override {
        if constexpr (Lane != TweenLane::None) {
            lane.obj = obj_;
            lane.from = from_;
            lane.delta = to_ - from_;
        }
    }

private:
    C* obj_;  // read only while the target is alive
    T from_{};
    T to_;
};

using WorldMove = MemberTween<Transform, Vector3, &Transform::position, &Transform::SetPosition, TweenLane::Position>;
using LocalMoveTween = MemberTween<Transform, Vector3, &Transform::localPosition, &Transform::SetLocalPosition,
                                   TweenLane::LocalPosition>;
using ScaleTween =
    MemberTween<Transform, Vector3, &Transform::localScale, &Transform::SetLocalScale, TweenLane::LocalScale>;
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
    tween->slot_ = uint32_t(s.tweens.size());
    s.tweens.push_back(tween);
    s.lanes.emplace_back();
    s.tags.emplace_back();
    ++s.playing;
    if (tween->hasTarget_) IndexAdd(tween.get(), tween->target_.LifeBlock());
    if (auto* chain = dynamic_cast<TweenChain*>(tween.get()))
        for (const Ref<Object>& t : chain->memberTargets_) IndexAdd(chain, t.LifeBlock());
}

void Tweens::Compact() {
    State& s = S();
    if (s.ticking || s.ended == 0) return;
    // Lanes move with their tweens; ended tweens were unlaned as they ended.
    size_t kept = 0;
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        Tween* t = s.tweens[i].get();
        if (!t->active_ || !t->registered_) continue;
        if (kept != i) {
            std::swap(s.tweens[kept], s.tweens[i]);
            s.lanes[kept] = s.lanes[i];
            s.tags[kept] = s.tags[i];
        }
        t->slot_ = uint32_t(kept++);
    }
    // Released only once the list is whole again: a tween's last owner may run anything.
    std::vector<std::shared_ptr<Tween>> dropped(std::make_move_iterator(s.tweens.begin() + kept),
                                                std::make_move_iterator(s.tweens.end()));
    s.tweens.resize(kept);
    s.lanes.resize(kept);
    s.tags.resize(kept);
    s.ended = 0;
}

void Tweens::Unlane(Tween* tween) {
    if (!tween->laned_) return;
    State& s = S();
    tween->elapsed_ = s.lanes[tween->slot_].elapsed;
    s.tags[tween->slot_] = 0;
    tween->laned_ = false;
}

double Tweens::LaneElapsed(uint32_t slot) { return S().lanes[slot].elapsed; }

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
    Unlane(tween);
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

namespace {
// Runs the steady frames of laned entries from `i` on while they share `tag`:
// answers where it stopped (an entry of another kind, or one at its end or
// without its target, for the caller's general path).
template <void (Transform::*Set)(Vector3), bool Eased>
size_t RunLanes(State& s, size_t i, size_t n, uint8_t tag, double dt, uint64_t clears) {
    const Ease ease = TagEase(tag);
    constexpr size_t kAhead = 8;
    for (; i < n && s.clears == clears && s.tags[i] == tag; ++i) {
        // Transforms lie apart on the heap: fetch the liveness and the lines a
        // write touches (header, change mark, local values) a few lanes early.
        // A lane not in use holds a stale pointer, which a prefetch may take.
        if (i + kAhead < n) {
            const TweenLane& ahead = s.lanes[i + kAhead];
            const char* obj = reinterpret_cast<const char*>(ahead.obj);
            __builtin_prefetch(ahead.life);
            __builtin_prefetch(obj);
            __builtin_prefetch(obj + 128, 1);
            __builtin_prefetch(obj + 160, 1);
        }
        // Read again each time: a transform hook may add tweens and move the lanes.
        TweenLane& lane = s.lanes[i];
        if (!lane.life->alive.load(std::memory_order_relaxed) || !(lane.elapsed + dt < lane.endAt)) break;
        lane.elapsed += dt;
        float p = float(lane.elapsed * lane.perSecond);
        if constexpr (Eased) p = EvaluateEase(ease, p);
        try {
            (lane.obj->*Set)(lane.from + lane.delta * p);
        } catch (const std::exception& e) {
            // A failing write ends its own tween only.
            Log::Exception(e);
            if (s.clears == clears) s.tweens[i]->Kill();
        }
    }
    return i;
}

template <void (Transform::*Set)(Vector3)>
size_t RunLanesOf(State& s, size_t i, size_t n, uint8_t tag, double dt, uint64_t clears) {
    if (TagEase(tag) == Ease::Linear) return RunLanes<Set, false>(s, i, n, tag, dt, clears);
    return RunLanes<Set, true>(s, i, n, tag, dt, clears);
}

size_t RunLanes(State& s, size_t i, size_t n, uint8_t tag, float deltaTime, float unscaledDeltaTime,
                uint64_t clears) {
    const double dt = TagUnscaled(tag) ? unscaledDeltaTime : deltaTime;
    switch (TagKind(tag)) {
        case TweenLane::LocalPosition: return RunLanesOf<&Transform::SetLocalPosition>(s, i, n, tag, dt, clears);
        case TweenLane::LocalScale: return RunLanesOf<&Transform::SetLocalScale>(s, i, n, tag, dt, clears);
        case TweenLane::Position: return RunLanesOf<&Transform::SetPosition>(s, i, n, tag, dt, clears);
        case TweenLane::None: break;
    }
    return i;
}
}  // namespace

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    if (s.tweens.empty()) return;
    const uint64_t clears = s.clears;
    ++s.ticking;
    // Tweens started by callbacks during this tick wait for the next one.
    const size_t n = s.tweens.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n && s.clears == clears;) {
        // Tweens off the lanes live apart on the heap: fetch the next ones early.
        if (i + kAhead < n && !s.tags[i + kAhead]) {
            const char* ahead = reinterpret_cast<const char*>(s.tweens[i + kAhead].get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        if (const uint8_t tag = s.tags[i]) {
            const size_t next = RunLanes(s, i, n, tag, deltaTime, unscaledDeltaTime, clears);
            if (next != i) {
                i = next;
                continue;
            }
            // Its last frame, or its target is gone: the tween's own tick decides.
            Unlane(s.tweens[i].get());
        }
        Tween* t = s.tweens[i++].get();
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
            continue;
        }
        if (t->laneKind_ && t->steady_ && t->active_ && t->registered_ && !t->laned_ && s.clears == clears &&
            t->targetAlive()) {
            TweenLane& lane = s.lanes[t->slot_];
            lane.life = t->target_.LifeBlock();
            lane.elapsed = t->elapsed_;
            lane.endAt = t->endAt_;
            lane.perSecond = t->perSecond_;
            t->FillLane(lane);
            s.tags[t->slot_] = LaneTag(TweenLane::Kind(t->laneKind_), t->ease_, t->unscaled_);
            t->laned_ = true;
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
