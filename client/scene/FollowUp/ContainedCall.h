#pragma once
// Calls a callback that scripts may have handed over: an error (a Lua error
// carries its traceback) is logged and the caller goes on.
#include <exception>
#include <functional>

#include "engine/core/Log.h"

template <class F, class... A>
void ContainedCall(const F& fn, const A&... args) {
    if (!fn) return;
    try {
        fn(args...);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    } catch (...) {
        engine::Log::Error("callback failed");
    }
}
