/*
 * Holds one timer entry: a target, a tick count and the two flags that make the timer pass skip or
 * drop it.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class TimerInfo {
public:
    TimerInfo(std::string className, engine::Object* target)
        : target(target), className(std::move(className)) {}

    int64_t tick = 0;
    bool stop = false;
    bool delete_ = false;  // "delete" in the framework's own naming
    engine::Ref<engine::Object> target;
    std::string className;
};
