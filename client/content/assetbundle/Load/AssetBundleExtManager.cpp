#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
