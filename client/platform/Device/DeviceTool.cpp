#include "client/platform/Device/DeviceTool.h"

#include <cmath>

#include "client/ui/Adapter/ScalerAdjust.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

void DeviceTool::KeepResolution() {}

// ---- screen adaptation: resolution and safe areas ---------------------------

engine::Rect DeviceTool::SafeArea() { return engine::Screen::safeArea(); }

void DeviceTool::ResolutionLevel(int width, int height) {
    engine::Log::Info(engine::Format("ResolutionLevel:{0},{1}", width, height));
    ScalerAdjust::SetReferenceResolution(width, height);
    if (width <= 0 || height <= 0) return;
    engine::Resolution native = engine::Screen::currentResolution();
    if (native.width <= 0 || native.height <= 0) return;
    const double nativeAspect = double(native.width) / double(native.height);
    int w = width, h = height;
    if (nativeAspect > double(width) / double(height)) w = int(std::ceil(double(height) * nativeAspect));
    else h = int(std::ceil(double(width) / nativeAspect));
    if (native.width <= w || native.height <= h) return;
    engine::Screen::SetResolution(w, h, true);
}
// ---- end of screen adaptation ------------------------------------------------
