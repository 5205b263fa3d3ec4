/*
 * Supplies the strings under which managers are registered and looked up. The text is what
 * identifies a manager, not the constant's name, and two constants with equal text would share one
 * entry.
 */
#pragma once
// The facade's registry keys.

struct ManagerName {
    static constexpr const char* Lua = "LuaManager";
    // The root object has this same name, but that one is found by a scene search and not through
    // the registry.
    static constexpr const char* Game = "GameManager";
    // The text differs from the constant and from the class name TimerManager, so a lookup by
    // literal has to use "TimeManager".
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Panel = "PanelManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* Resource = "ResourceManager";
    static constexpr const char* Thread = "ThreadManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
    static constexpr const char* UserInput = "UserInput";
    static constexpr const char* SceneLoad = "SceneLoadManager";
    static constexpr const char* AudioMgr = "AudioMgr";
    static constexpr const char* BundleManager = "BundleManager";
    static constexpr const char* SceneScheduler = "SceneScheduler";
    static constexpr const char* DownloadManager = "DownloadManager";
    static constexpr const char* AssetBundleExtManager = "ABExtensionManager";
};
