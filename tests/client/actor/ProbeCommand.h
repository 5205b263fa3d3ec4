/*
 * Lets a test check in which order and at which frame a timeline drives its commands, and how it
 * copes with one that throws. The overrides write entries such as "a:Play@3" to one static journal
 * shared by all instances, so calls to different commands appear in their true order, and Joined
 * turns it into one string to compare. Nothing here empties the journal or onPlay, so a test has
 * to do that itself.
 */
#pragma once
// A timeline command that records each call with the frame it came in, and throws from the call named by
// `ThrowOn` ("Init", "Play" or "Stop"). `OnPlay` lets a test act from inside a frame.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/actor/TimeLine/QuorlCmtBase.h"
#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "client/actor/TimeLine/TimeLineComponents.h"

namespace krel::test {

class ProbeCommand : public KrelGame::QuorlCmtBase {
public:
    static inline std::vector<std::string> journal;
    static inline std::function<void(ProbeCommand*)> onPlay;

    static void Register() {
        RegisterTimeLineCommand<ProbeCommand>("ProbeCommand", [](auto& field, auto& c) {
            field("Tag", c.Tag);
            field("ThrowOn", c.ThrowOn);
        });
    }
    static std::string Joined() {
        std::string out;
        for (const std::string& e : journal) out += (out.empty() ? "" : " ") + e;
        return out;
    }

    void Init(KrelGame::QuorlCmtTimeLineCtrl* ctrl) override {
        QuorlCmtBase::Init(ctrl);
        Note("Init");
        // Thrown after the note, so the failed call is still in the journal.
        if (ThrowOn == "Init") throw std::runtime_error("probe " + Tag + " failed to start");
    }
    void Play() override {
        Note("Play");
        // Leaves before the base class's Play and before onPlay.
        if (ThrowOn == "Play") throw std::runtime_error("probe " + Tag + " failed to play");
        QuorlCmtBase::Play();
        if (onPlay) onPlay(this);
    }
    void Stop(bool force) override {
        // The exclamation mark tells a forced stop from a normal one.
        Note(force ? "Stop!" : "Stop");
        QuorlCmtBase::Stop(force);
        // Unlike in Play, the base class has already done its part when this throws.
        if (ThrowOn == "Stop") throw std::runtime_error("probe " + Tag + " failed to stop");
    }
    void Show(bool show) override { Note(show ? "Show" : "Hide"); }
    void OnPause(bool pause) override {
        QuorlCmtBase::OnPause(pause);
        Note(pause ? "Pause" : "Resume");
    }

    std::string Tag;
    std::string ThrowOn;

private:
    void Note(const std::string& what) {
        auto* ctrl = m_kTimeLineCtrl.Get();
        // Without a controller there is no frame, so "-" is written instead.
        journal.push_back(Tag + ":" + what + "@" + (ctrl ? std::to_string(ctrl->GetCurrentFrame()) : "-"));
    }
};

}  // namespace krel::test
