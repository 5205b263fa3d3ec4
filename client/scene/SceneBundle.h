#pragma once
// A group of scenes under one alias: its loaders in the order they were added, a main scene and the preload and
// resident flags. Groups made by the set operations are temporary and carry no main scene and no flags.
#include <memory>
#include <string>
#include <vector>

#include "client/scene/SceneLoader.h"
#include "client/scene/SceneSchedulerNative.h"
#include "engine/core/Routine.h"

class SceneSchedulerNative::SceneBundle {
public:
    using LoaderPtr = std::shared_ptr<SceneLoader>;
    using BundlePtr = std::shared_ptr<SceneBundle>;

    // The shared empty group: the current group when none is shown, and the first loading set.
    static const BundlePtr EMPTY;

    std::vector<LoaderPtr> m_kLoaders;
    LoaderPtr MainScene;
    bool NeedPreload = false;
    bool IsResident = false;
    std::vector<LoaderPtr> _quickUnloadSet;

    bool Contains(const SceneLoader* loader) const;
    // Adding a loader twice changes nothing.
    void AddSceneLoader(const LoaderPtr& loader);
    void SetMainScene(const std::string& name);
    float LoadProgress() const;
    bool IsLoaded() const;
    std::vector<std::string> GetAllSceneName() const;

    // Other's scenes (all of them with `isIgnoreResident`, else only when other is resident or preload), then
    // this group's, into `result` (a new group when null).
    BundlePtr Union(const SceneBundle& other, BundlePtr result, bool isIgnoreResident) const;
    BundlePtr Intersection(const SceneBundle& other) const;
    // The scenes that are in exactly one of the two groups.
    BundlePtr Difference(const SceneBundle& other) const;
    // This group's scenes that `to` does not hold; null when this group is resident or preload.
    BundlePtr GetUnloadScene(const SceneBundle& to) const;

    void SetVisible(bool visible);
    engine::Routine LoadScene();
    engine::Routine UnloadScene();
    engine::Routine UnloadScene(std::string sceneName);
    void QuickUnload();
    void Print() const;
};
