#include "client/platform/Device/DeviceTool.h"

void DeviceTool::KeepResolution() {}
