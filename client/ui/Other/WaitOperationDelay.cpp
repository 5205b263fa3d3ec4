/*
 * Arms at most one delayed call: count goes to 1 on the first start and only Destroy puts it back
 * to 0, so a second StartDelayFunc is ignored even after the function has run or been stopped.
 */
#include "client/ui/Other/WaitOperationDelay.h"

#include "engine/core/GameObject.h"

void WaitOperationDelay::StartDelayFunc(float seconds, std::function<void()> func) {
    if (count > 0) return;
    count = 1;
    delayFunc = std::move(func);
    CancelInvoke();
    Invoke("DelayFunc", seconds, [this] { DelayFunc(); });
}

void WaitOperationDelay::DelayFunc() {
    // Cleared first: the function may stop and destroy this very component.
    std::function<void()> fn = std::move(delayFunc);
    delayFunc = nullptr;
    CancelInvoke();
    if (fn) fn();
}

void WaitOperationDelay::StopDelayFunc(bool destroy) {
    ClearDelayFunc();
    if (destroy) engine::Object::Destroy(gameObject());
}

void WaitOperationDelay::ClearDelayFunc() {
    delayFunc = nullptr;
    CancelInvoke();
}

void WaitOperationDelay::Destroy() {
    delayFunc = nullptr;
    count = 0;
}
