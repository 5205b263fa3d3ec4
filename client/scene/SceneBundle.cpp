/*
 * Keeps an ordered list of shared scene loaders and derives other bundles from it by set
 * operations. Bundles created that way share the loaders but do not take over the flags or
 * MainScene. Loading and unloading are coroutines that handle one loader at a time; they iterate
 * over a copy of the list, or finish iterating before they suspend, since the group may change
 * while they wait.
 */
#include "client/scene/SceneBundle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

using Bundle = SceneSchedulerNative::SceneBundle;

// Only the pointer is const: adding a loader to this bundle, for instance by passing it to Union
// as result, would show for everyone holding EMPTY.
const Bundle::BundlePtr Bundle::EMPTY = std::make_shared<Bundle>();

// Compares loader identity, not scene names, so two loaders of one scene count as different.
bool Bundle::Contains(const SceneLoader* loader) const {
    for (const auto& l : m_kLoaders)
        if (l.get() == loader) return true;
    return false;
}

void Bundle::AddSceneLoader(const LoaderPtr& loader) {
    if (loader && !Contains(loader.get())) m_kLoaders.push_back(loader);
}

void Bundle::SetMainScene(const std::string& name) {
    // Only loaders whose SceneName is lower case can match; without a match MainScene stays as it
    // was.
    const std::string lower = engine::AsciiLower(name);
    for (const auto& l : m_kLoaders)
        if (l->SceneName == lower) {
            MainScene = l;
            return;
        }
}

float Bundle::LoadProgress() const {
    // An empty group counts as finished, as in IsLoaded, and this avoids dividing by zero.
    if (m_kLoaders.empty()) return 1.0f;
    float sum = 0.0f;
    for (const auto& l : m_kLoaders) sum += l->LoadProgress();
    return sum / float(m_kLoaders.size());
}

bool Bundle::IsLoaded() const {
    return std::all_of(m_kLoaders.begin(), m_kLoaders.end(), [](const LoaderPtr& l) { return l->IsLoaded(); });
}

std::vector<std::string> Bundle::GetAllSceneName() const {
    std::vector<std::string> names;
    for (const auto& l : m_kLoaders)
        if (std::find(names.begin(), names.end(), l->SceneName) == names.end()) names.push_back(l->SceneName);
    return names;
}

Bundle::BundlePtr Bundle::Union(const SceneBundle& other, BundlePtr result, bool isIgnoreResident) const {
    if (!result) result = std::make_shared<SceneBundle>();
    // The other bundle's loaders come first and only under this condition; the own ones always
    // join. With {A, B} and other {B, C} a new result holds B, C, A, or A, B when the condition
    // fails.
    if (isIgnoreResident || other.IsResident || other.NeedPreload)
        for (const auto& l : other.m_kLoaders) result->AddSceneLoader(l);
    for (const auto& l : m_kLoaders) result->AddSceneLoader(l);
    return result;
}

Bundle::BundlePtr Bundle::Intersection(const SceneBundle& other) const {
    auto result = std::make_shared<SceneBundle>();
    for (const auto& l : m_kLoaders)
        if (other.Contains(l.get())) result->AddSceneLoader(l);
    return result;
}

// Works in both directions: {A, B} against {B, C} gives A, C.
Bundle::BundlePtr Bundle::Difference(const SceneBundle& other) const {
    auto result = std::make_shared<SceneBundle>();
    for (const auto& l : m_kLoaders)
        if (!other.Contains(l.get())) result->AddSceneLoader(l);
    for (const auto& l : other.m_kLoaders)
        if (!Contains(l.get())) result->AddSceneLoader(l);
    return result;
}

Bundle::BundlePtr Bundle::GetUnloadScene(const SceneBundle& to) const {
    // Null says this bundle is not to be unloaded at all, while an empty result says that the
    // target holds all its loaders; callers have to handle both.
    if (IsResident || NeedPreload) return nullptr;
    auto result = std::make_shared<SceneBundle>();
    for (const auto& l : m_kLoaders)
        if (!to.Contains(l.get())) result->AddSceneLoader(l);
    return result;
}

void Bundle::SetVisible(bool visible) {
    // A copy: a root's enable or disable callback may change the group.
    std::vector<LoaderPtr> loaders = m_kLoaders;
    for (const auto& l : loaders) l->SetVisible(visible);
}

engine::Routine Bundle::LoadScene() {
    std::vector<LoaderPtr> loaders = m_kLoaders;
    for (const auto& l : loaders) {
        if (l->IsLoaded()) continue;
        // Recorded before the wait, so a QuickUnload during the load reaches this loader too.
        if (std::find(_quickUnloadSet.begin(), _quickUnloadSet.end(), l) == _quickUnloadSet.end())
            _quickUnloadSet.push_back(l);
        co_await l->LoadScene();
    }
}

void Bundle::QuickUnload() {
    std::vector<LoaderPtr> loaders;
    // Emptied before the calls, so a second or nested QuickUnload does not handle the same loaders
    // again.
    loaders.swap(_quickUnloadSet);
    for (const auto& l : loaders) l->QuickUnload();
}

engine::Routine Bundle::UnloadScene() {
    std::vector<LoaderPtr> loaders = m_kLoaders;
    for (const auto& l : loaders) co_await l->UnloadScene();
    m_kLoaders.clear();
}

engine::Routine Bundle::UnloadScene(std::string sceneName) {
    if (sceneName.empty()) co_return;
    const std::string lower = engine::AsciiLower(sceneName);
    LoaderPtr target;
    for (const auto& l : m_kLoaders)
        if (l->SceneName == lower) {
            target = l;
            break;
        }
    // target keeps the loader alive over the wait, and the entry leaves the list only afterwards.
    if (target) co_await target->UnloadScene();
    std::erase_if(m_kLoaders, [&](const LoaderPtr& l) { return l->SceneName == lower; });
}

void Bundle::Print() const {
    engine::Log::Info("SceneBundle场景组包含的场景:");
    for (const auto& l : m_kLoaders) engine::Log::Info(l->SceneName);
}
