#include "engine/content/SceneAsset.h"
