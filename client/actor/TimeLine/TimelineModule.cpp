#include "client/actor/TimeLine/TimelineModule.h"
