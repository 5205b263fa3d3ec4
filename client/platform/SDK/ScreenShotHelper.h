#pragma once
// The share panel's component; the SDK's "SHARE" replies go to its receiver.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

class ScreenShotHelper : public engine::Behaviour {
public:
    using ReceiveCallBack = std::function<void(const std::string& action, const std::string& message, bool success)>;
    // Where the listener sends "SHARE" replies; none until set.
    static inline ReceiveCallBack ReceiveCall;
};
