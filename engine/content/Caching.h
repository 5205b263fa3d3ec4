#pragma once
// The cache of downloaded bundles. The engine keeps downloaded bundles in the client's own folders, not in a
// cache of its own, so clearing always succeeds with nothing to remove; the clears are counted for those who
// need to see that one was asked for.
namespace engine {

class Caching {
public:
    static bool ClearCache();
    static int clearCount();
    static void ResetForTests();
};

}  // namespace engine
