/*
 * Picks the virtual camera that is live and remembers the answer between calls. Enabling and
 * disabling edit a process-wide list and, like a changed priority, raise its version; Live() walks
 * the list again when the version or a remembered parent differs. The list has no lock, so these
 * calls belong on one thread.
 */
#include "engine/vcam/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vcam/MixingCamera.h"
#include "engine/vcam/VcamTypes.h"

namespace engine {
namespace {

struct LiveChoice {
    std::vector<VirtualCamera*> enabled;  // in enable order, the latest last
    // Starts ahead of the answered version, so the first Live() always makes a choice.
    uint64_t version = 1;
    // The last answer and what it rests on besides the version: the winner's
    // parent, and the parent of every child of a mixer that was passed over.
    uint64_t answered = 0;
    VirtualCamera* live = nullptr;
    const Transform* liveParent = nullptr;
    std::vector<std::pair<VirtualCamera*, const Transform*>> passed;
};

LiveChoice& Choice() {
    static LiveChoice c;
    return c;
}

bool StillHolds(const LiveChoice& c) {
    if (c.answered != c.version) return false;
    // Moving an object to another parent raises no version, yet it can put a camera under a mixer
    // or take it out, so parents are compared on each call.
    if (c.live && c.live->transform()->parent() != c.liveParent) return false;
    for (const auto& [v, parent] : c.passed)
        if (v->transform()->parent() != parent) return false;
    return true;
}

}  // namespace

VirtualCamera::VirtualCamera() { RegisterVcamTypes(); }

VirtualCamera::~VirtualCamera() {
    auto& c = Choice();
    // Live and passed-over cameras come from the enabled list, so one that is not listed leaves no
    // pointer behind.
    if (std::erase(c.enabled, this)) ChoiceChanged();
}

void VirtualCamera::SetPriority(int v) {
    if (v == priority_) return;
    priority_ = v;
    ChoiceChanged();
}

void VirtualCamera::OnEnable() {
    auto& c = Choice();
    // Removing it first keeps one entry per camera and moves it to the end, where it wins ties.
    std::erase(c.enabled, this);
    c.enabled.push_back(this);
    ChoiceChanged();
}

void VirtualCamera::OnDisable() {
    std::erase(Choice().enabled, this);
    ChoiceChanged();
}

void VirtualCamera::ChoiceChanged() {
    auto& c = Choice();
    ++c.version;
    c.live = nullptr;
    c.passed.clear();
}

CameraState VirtualCamera::State() const {
    const Transform* t = transform();
    return CameraState{t->position(), t->rotation(), lens_};
}

bool VirtualCamera::IsMixedChild() const {
    const Transform* parent = transform()->parent();
    if (!parent) return false;
    const MixingCamera* m = parent->gameObject()->GetComponent<MixingCamera>();
    return m && m->isActiveAndEnabled();
}

VirtualCamera* VirtualCamera::Live() {
    auto& c = Choice();
    if (StillHolds(c)) [[likely]]
        return c.live;
    c.passed.clear();
    c.live = nullptr;
    // With priorities 10, 10 and 5 in enable order, the second camera wins: it ties the first, and
    // the third is lower.
    for (VirtualCamera* v : c.enabled) {
        if (!v->isActiveAndEnabled()) continue;
        if (v->IsMixedChild()) {
            c.passed.emplace_back(v, v->transform()->parent());
            continue;
        }
        // Later in the list was enabled later: it wins a tie.
        if (!c.live || v->priority_ >= c.live->priority_) c.live = v;
    }
    c.liveParent = c.live ? c.live->transform()->parent() : nullptr;
    c.answered = c.version;
    return c.live;
}

}  // namespace engine
