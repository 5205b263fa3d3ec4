#pragma once
// A gtest fixture that gives each test a fresh engine on a virtual clock,
// with the log captured.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace krel::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameLoop::Instance().Reset(); }
    void TearDown() override { engine::FrameLoop::Instance().Reset(); }

    // Steps `frames` frames of `dt` seconds (the virtual clock moves with them).
    void Step(double dt = 0.125, int frames = 1) { engine::FrameLoop::Instance().StepFrames(frames, dt); }
    engine::FrameLoop& loop() { return engine::FrameLoop::Instance(); }

    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
};

}  // namespace krel::test
