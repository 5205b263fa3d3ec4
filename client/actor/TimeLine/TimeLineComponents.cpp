/*
 * Declares the timeline controller's fields to the component registry, once per process however
 * often it is called.
 */
#include "client/actor/TimeLine/TimeLineComponents.h"

#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"

void RegisterTimeLineComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    using KrelGame::QuorlCmtTimeLineCtrl;
    engine::RegisterComponentFields<QuorlCmtTimeLineCtrl>("QuorlCmtTimeLineCtrl", [](auto& field, auto& c) {
        // Run state such as m_iCurrentFrame and m_bIsPlaying is not declared here; Initialize sets
        // it at each start.
        field("Length", c.Length);
        field("IsCanPause", c.IsCanPause);
        field("IsLoop", c.IsLoop);
        field("LoopStart", c.LoopStart);
        field("LoopEnd", c.LoopEnd);
        field("CtrlBgmVolume", c.CtrlBgmVolume);
        field("OwnerActor", c.OwnerActor);
        field("TargetActor", c.TargetActor);
        field("TimeLines", c.TimeLines);
    });
}
