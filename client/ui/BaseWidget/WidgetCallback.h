#pragma once
// Calls a widget's callback when it is set; one that throws (a raising script
// function) is logged with the widget's name and the gesture goes on. The
// callback is copied first: it may replace or clear its own field.
#include <utility>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

template <class F, class... A>
void CallWidgetCallback(const engine::LogContext* owner, const F& fn, A&&... args) {
    if (!fn) return;
    const F call = fn;
    engine::FrameLoop::Guarded(owner, [&] { call(std::forward<A>(args)...); });
}
