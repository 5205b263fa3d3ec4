/*
 * Sets or clears both bundle keys together: when on, they come from the clock's current minute,
 * with the text key padded by zeros to a multiple of eight characters.
 */
#include "client/content/assetbundle/Config/AssetBundleConfig.h"

#include "engine/core/Clock.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleConfig::SetXOR(bool isOpen) {
    if (!isOpen) {
        XORKey = 0;
        DESKey.clear();
        return;
    }
    XORKey = TimestampInMinute();
    DESKey = std::to_string(XORKey);
    while (DESKey.size() % 8 != 0) DESKey += '0';
}

int32_t AssetBundleConfig::TimestampInMinute() {
    return static_cast<int32_t>(engine::Clock::Current().LocalMillis() / 60000);
}

}  // namespace KrelGame::AssetBundleModule
