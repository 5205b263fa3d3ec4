#include "client/script/Utility/Command.h"
