#pragma once
// The rich-text asset loader: holds the collector of the loaded "PreloadRtxAssets" instance, through which
// markup finds the project's rich-text assets.
#include "client/ui/RuntimeAtlas/RtxAssetsCollecter.h"
#include "engine/core/Ref.h"

class Rtx_AssetLoader {
public:
    static inline engine::Ref<KrelGame::Runtime::Common::RtxAssetsCollecter> m_rtxAssetsCollector;
};
