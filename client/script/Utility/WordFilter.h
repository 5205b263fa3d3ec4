#pragma once
// The bad-word filter, loaded from the configuration tables.
#include <memory>

class WordFilter {
public:
    static WordFilter* Instance();
    // Loads the word tables.
    void Initialize() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }
    // Drops the loaded filter; the next Instance starts empty.
    static void Release() { _instance.reset(); }
    static bool Exists() { return _instance != nullptr; }

private:
    bool initialized_ = false;
    static inline std::unique_ptr<WordFilter> _instance;
};
