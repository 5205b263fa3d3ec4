/*
 * Reports a marker's enabling, disabling and clicks to the Lua module, and only while Validate()
 * accepts its ids. Enabling waits one frame in a coroutine, whereas the id setters report at once,
 * so the module can get EnableMark several times in one enabled period. The manuSet flags remember
 * which ids came from a setter, so that Reset does not wipe them.
 */
#include "client/ui/BaseWidget/RedMarker.h"

#include "client/script/Utility/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterRedMarker() {
    if (engine::ComponentRegistry::Instance().Find("RedMarker")) return;
    engine::RegisterComponentFields<RedMarker>("RedMarker", [](auto& field, auto& c) {
        field("markType", c.markType);
        field("markID", c.markID);
        field("dynamicMarkID", c.dynamicMarkID);
        field("withExtID", c.withExtID);
    });
}

// Script errors are logged here, so callers carry on with their own state changes whether or not
// the call succeeded.
void RedMarker::Report(const char* function) {
    try {
        Tovrel::Util::CallMethod(LuaMgrName, function, {engine::lua::LuaValue(this)});
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

void RedMarker::Awake() { Reset(false); }

// Without `force`, only ids meant to be filled at run time are cleared, and only if no setter
// supplied them. With dynamicMarkID, a template markID of 7 becomes 0 in Awake, but a 7 given
// through SetMarkID before Awake stays.
void RedMarker::Reset(bool force) {
    if (force) {
        markID = 0;
        extID.reset();
        return;
    }
    if (dynamicMarkID) {
        if (manuSetMarkID) {
            if (withExtID && !manuSetExtID) extID.reset();
        } else {
            markID = 0;
        }
    }
    if (withExtID && !manuSetExtID) extID.reset();
}

void RedMarker::CallEnable() {
    if (gameObject()->activeInHierarchy() && Validate()) Report("EnableMark");
}

void RedMarker::DoDisable() {
    // An invalid marker reports nothing and also keeps its manuSet flags.
    if (!Validate()) return;
    Report("DisableMark");
    manuSetMarkID = false;
    manuSetExtID = false;
}

engine::Routine RedMarker::DelayCallEnable() {
    // One frame, so that scripts can set the ids in the frame it was enabled.
    co_await engine::NextFrame{};
    CallEnable();
}

void RedMarker::OnEnable() {
    // Drops a wait left from an earlier enable, so at most one is pending.
    StopCoroutine(wait_);
    wait_ = StartCoroutine(DelayCallEnable());
}

void RedMarker::OnDisable() {
    // A disabled component's routines go on: the wait is dropped here.
    StopCoroutine(wait_);
    wait_ = {};
    DoDisable();
}

void RedMarker::OnDestroy() {
    StopCoroutine(wait_);
    wait_ = {};
    if (dynamicMarkID) markID = 0;
    extID.reset();
    customCallback = nullptr;
}

void RedMarker::SetMarkID(int32_t id) {
    markID = id;
    manuSetMarkID = true;
    CallEnable();
}

void RedMarker::SetExtID(std::optional<std::string> ext) {
    extID = std::move(ext);
    manuSetExtID = true;
    CallEnable();
}

// Stores both ids before the single report; two separate setter calls could report the new mark id
// paired with the old extra id.
void RedMarker::SetExtID(int32_t id, std::optional<std::string> ext) {
    markID = id;
    extID = std::move(ext);
    manuSetMarkID = true;
    manuSetExtID = true;
    CallEnable();
}

void RedMarker::Click() {
    if (Validate()) Report("OnClick");
}

void RedMarker::Clear() {
    // Must come first: it validates the ids that the next lines erase, and the script receives the
    // marker while they are still in place.
    DoDisable();
    if (dynamicMarkID) markID = 0;
    if (withExtID) extID.reset();
}
