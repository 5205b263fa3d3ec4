#pragma once
// Small text downloads for the scripts (a framework manager under "DownloadManager").
#include "client/script/Framework/Core/Manager.h"

namespace Tovrel {

class DownloadManager : public Manager {};

}  // namespace Tovrel
