/*
 * Builds a timeline of tweens, pauses and callbacks and plays it on the chain's own clock. The
 * appending methods give each item a fixed start time and push end_ and length_ forward; Tick and
 * CompleteNow then move time_, and Run walks the items that are due. A placed tween leaves the
 * registry and is advanced from Run, so its callbacks may append to the chain or end it while Run
 * is still walking the list.
 */
#include "engine/tween/TweenChain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace engine {

bool TweenChain::Place(const std::shared_ptr<Tween>& tween, double at, const char* what) {
    if (!active_) return false;
    if (!tween || !tween->active_ || tween->owner_ || tween.get() == this) {
        Log::Error(std::string("TweenChain.") + what + ": the tween is missing, has ended or is in a chain already");
        return false;
    }
    // It runs on the chain's clock from now on.
    if (tween->registered_) Tweens::Detach(tween.get());
    // Tweens::Add fills in the default ease, but a tween placed here may never have passed through
    // it.
    if (tween->ease_ == Ease::Unset) tween->ease_ = Tweens::defaultEase();
    tween->owner_ = this;
    // With this set, Tweens::Add turns the tween away, so the registry cannot tick it a second
    // time.
    tween->attached_ = true;
    Item item;
    item.at = at;
    item.tween = tween;
    items_.push_back(std::move(item));
    length_ = std::max(length_, at + tween->delay_ + tween->duration_);
    if (tween->hasTarget_) {
        memberTargets_.push_back(tween->target_);
        // An unregistered chain needs no entry yet: Tweens::Add indexes all of memberTargets_ when
        // it takes the chain in.
        if (registered_) Tweens::IndexAdd(this, tween->target_.LifeBlock());
    }
    return true;
}

TweenChain& TweenChain::Append(const std::shared_ptr<Tween>& tween) {
    const double at = end_;
    if (Place(tween, at, "Append")) {
        // Set only on success, so a refused tween does not move the point where Join places the
        // next one. Append 1 s, Join 3 s: both start at 0 and the next Append starts at 3.
        lastStart_ = at;
        end_ = std::max(end_, at + tween->delay_ + tween->duration_);
    }
    return *this;
}

TweenChain& TweenChain::Join(const std::shared_ptr<Tween>& tween) {
    if (Place(tween, lastStart_, "Join")) end_ = std::max(end_, lastStart_ + tween->delay_ + tween->duration_);
    return *this;
}

TweenChain& TweenChain::AppendInterval(float seconds) {
    if (!active_) return *this;
    end_ += CheckedSeconds(seconds, "TweenChain interval");
    length_ = std::max(length_, end_);
    return *this;
}

TweenChain& TweenChain::AppendCallback(std::function<void()> fn) {
    if (!active_) return *this;
    if (!fn) {
        Log::Error("TweenChain.AppendCallback: no function");
        return *this;
    }
    Item item;
    item.at = end_;
    item.call = std::move(fn);
    items_.push_back(std::move(item));
    length_ = std::max(length_, end_);
    // end_ stays put, so a tween appended next starts at the same time as the call.
    return *this;
}

bool TweenChain::Tick(double dt) {
    if (!active_) return false;
    if (!ConsumeDelay(dt)) return true;
    started_ = true;
    time_ += dt;
    return Run(false);
}

void TweenChain::CompleteNow() {
    started_ = true;
    time_ = std::max(time_, length_);
    Run(true);
}

bool TweenChain::Run(bool toEnd) {
    const bool atEnd = toEnd || time_ + detail::FloatSlack(length_) >= length_;
    // Items may be appended by the callbacks: the list is read again each time.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].done) continue;
        const double at = items_[i].at;
        if (!toEnd && time_ + detail::FloatSlack(at) < at) continue;
        if (items_[i].tween) {
            // Held by value: a callback inside the tick may grow items_ or empty it.
            std::shared_ptr<Tween> tween = items_[i].tween;
            const double local = std::max(0.0, time_ - at);
            // Only time past the item's start is handed on. With at = 1 and the clock going from
            // 0.75 to 1.25, the first step is 0.25.
            const double step = std::max(0.0, local - items_[i].fed);
            items_[i].fed = local;
            if (tween->active_) {
                if (toEnd) tween->Kill(true);
                else tween->Tick(step);
                if (!active_) return false;
                // The timeline is over: whatever float rounding left of a member ends now.
                if (atEnd && tween->active_) tween->CompleteNow();
                if (!active_) return false;
            }
            if (i < items_.size() && !tween->active_) items_[i].done = true;
        } else {
            // Marked and moved out before the call, since fn may append and so move the items in
            // memory.
            items_[i].done = true;
            auto fn = std::move(items_[i].call);
            fn();
            if (!active_) return false;
        }
    }
    if (!atEnd) {
        RunUpdate();
        return active_;
    }
    // A callback may have added items that start later than the clock; the chain then keeps
    // running.
    for (const Item& item : items_)
        if (!item.done) return true;
    elapsed_ = duration_ = length_;
    Finish();
    return false;
}

// Finished members are skipped: losing their target no longer stops the chain.
bool TweenChain::TargetGone() const {
    if (targetDestroyed()) return true;
    for (const Item& item : items_)
        if (!item.done && item.tween && item.tween->targetDestroyed()) return true;
    return false;
}

void TweenChain::ReleaseValue() {
    // Members that have not run to their end stop with the chain.
    auto items = std::move(items_);
    items_.clear();
    for (Item& item : items)
        if (item.tween) item.tween->End();
    // Tweens::Retire reads this list to clear the index, so it must run before the list is
    // emptied.
    memberTargets_.clear();
}

}  // namespace engine
