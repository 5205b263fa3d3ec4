#pragma once
// The static API the scripts call.

namespace Tovrel {

class LuaHelper {
public:
    // The bundle module's configuration variant name contains "review" or "_sp".
    static bool IsReviewMode();
};

}  // namespace Tovrel
