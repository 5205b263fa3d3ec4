#pragma once
// Hardware and system facts of the emulated device. Settings with defaults,
// set by tests and the command line. Thread-safe reads.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class SystemInfo {
public:
    static std::string deviceModel();
    static std::string deviceName();
    static std::string deviceUniqueIdentifier();
    // Megabytes.
    static int32_t systemMemorySize();
    static int32_t graphicsMemorySize();
    static std::string graphicsDeviceName();
    static std::string graphicsDeviceVersion();
    static int32_t processorCount();
    static std::string operatingSystem();

    static void SetDeviceModel(std::string_view value);
    static void SetDeviceName(std::string_view value);
    static void SetDeviceUniqueIdentifier(std::string_view value);
    static void SetSystemMemorySize(int32_t megabytes);
    static void SetGraphicsMemorySize(int32_t megabytes);
    static void SetGraphicsDeviceName(std::string_view value);
    static void SetGraphicsDeviceVersion(std::string_view value);
    static void SetProcessorCount(int32_t count);
    static void SetOperatingSystem(std::string_view value);

    static void ResetForTests();
};

}  // namespace engine
