/*
 * Keeps one process-wide set of device facts behind a mutex and gives out copies. Getters and
 * setters pass a pointer to a member of InfoValues to Read or Write, which take the lock around a
 * single field. Two getters called in a row can therefore see values from before and after another
 * thread's change.
 */
#include "engine/core/SystemInfo.h"

#include <mutex>

namespace engine {
namespace {

// The member initializers are the defaults: they fill the first state, and ResetForTests assigns a
// fresh InfoValues to return to them.
struct InfoValues {
    std::string deviceModel = "Krel Emulated Phone";
    std::string deviceName = "krel-device";
    std::string deviceId = "6b72656c2d656d756c617465642d3031";
    int32_t memory = 4096;
    int32_t graphicsMemory = 1024;
    std::string gpu = "Krel Software Renderer";
    std::string gpuVersion = "OpenGL ES 3.2";
    int32_t processors = 8;
    std::string os = "Android OS 13 / API-33 (KREL.emulated/1)";
};

// The mutex sits apart from the values because it cannot be assigned, while the base part can be
// replaced whole.
struct InfoState : InfoValues {
    std::mutex mutex;
};

InfoState& State() {
    static InfoState state;
    return state;
}

template <class T>
T Read(T InfoValues::*field) {
    std::lock_guard lock(State().mutex);
    // The returned copy is made before the lock is released, so it stays valid after later writes.
    return State().*field;
}

// V is deduced apart from T so that a string_view can fill a std::string field.
template <class T, class V>
void Write(T InfoValues::*field, V&& value) {
    std::lock_guard lock(State().mutex);
    State().*field = T(std::forward<V>(value));
}

}  // namespace

std::string SystemInfo::deviceModel() { return Read(&InfoValues::deviceModel); }
std::string SystemInfo::deviceName() { return Read(&InfoValues::deviceName); }
std::string SystemInfo::deviceUniqueIdentifier() { return Read(&InfoValues::deviceId); }
int32_t SystemInfo::systemMemorySize() { return Read(&InfoValues::memory); }
int32_t SystemInfo::graphicsMemorySize() { return Read(&InfoValues::graphicsMemory); }
std::string SystemInfo::graphicsDeviceName() { return Read(&InfoValues::gpu); }
std::string SystemInfo::graphicsDeviceVersion() { return Read(&InfoValues::gpuVersion); }
int32_t SystemInfo::processorCount() { return Read(&InfoValues::processors); }
std::string SystemInfo::operatingSystem() { return Read(&InfoValues::os); }

void SystemInfo::SetDeviceModel(std::string_view value) { Write(&InfoValues::deviceModel, value); }
void SystemInfo::SetDeviceName(std::string_view value) { Write(&InfoValues::deviceName, value); }
void SystemInfo::SetDeviceUniqueIdentifier(std::string_view value) { Write(&InfoValues::deviceId, value); }
void SystemInfo::SetSystemMemorySize(int32_t megabytes) { Write(&InfoValues::memory, megabytes); }
void SystemInfo::SetGraphicsMemorySize(int32_t megabytes) { Write(&InfoValues::graphicsMemory, megabytes); }
void SystemInfo::SetGraphicsDeviceName(std::string_view value) { Write(&InfoValues::gpu, value); }
void SystemInfo::SetGraphicsDeviceVersion(std::string_view value) { Write(&InfoValues::gpuVersion, value); }
void SystemInfo::SetProcessorCount(int32_t count) { Write(&InfoValues::processors, count); }
void SystemInfo::SetOperatingSystem(std::string_view value) { Write(&InfoValues::os, value); }

void SystemInfo::ResetForTests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The cast limits the assignment to the values; the held mutex is untouched.
    static_cast<InfoValues&>(s) = InfoValues{};
}

}  // namespace engine
