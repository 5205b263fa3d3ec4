/*
 * Holds the parts of a timer's life that run rarely: resetting it, its one-time init and end, and
 * failure logging. RunInit() and RunEnd() are called from Do() and run the virtual hook first,
 * then the event handlers; a throw from either is logged and goes no further.
 */
#include "client/scene/Timer/Timer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace GameBase {

void Timer::Restart(float trigger, float hold, float interval) {
    m_bTricking = true;
    m_fTriggerTime = trigger;
    m_fHoldTime = hold;
    m_fIntervalTime = interval;
    m_fCurTriggerTime = 0;
    m_fCurHoldTime = 0;
    // Starts full, so a repeating timer first runs as soon as its trigger delay is over, not one
    // interval later.
    m_fCurIntervalTime = interval;
    m_bInit = false;
    m_bEnd = false;
    ++m_restarts;
}

void Timer::LogFailure(std::exception_ptr e) const {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const std::string cls = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    engine::Log::Error(engine::Format("[{0}]{1}", cls, what));
}

void Timer::RunInit() {
    // Set before the hook, so a failed init is not retried on the next tick.
    m_bInit = true;
    try {
        OnInit();
    } catch (...) {
        LogFailure(std::current_exception());
    }
    EventInit.InvokeContained([this](std::exception_ptr e) { LogFailure(e); });
}

void Timer::RunEnd() {
    // Set first, so a Restart() made by the hook or a handler can clear it and the new run gets
    // its own end.
    m_bEnd = true;
    try {
        OnEnd();
    } catch (...) {
        LogFailure(std::current_exception());
    }
    EventEnd.InvokeContained([this](std::exception_ptr e) { LogFailure(e); });
}

}  // namespace GameBase
