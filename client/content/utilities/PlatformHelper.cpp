#include "client/content/utilities/PlatformHelper.h"
