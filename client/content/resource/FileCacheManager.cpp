/*
 * Builds the single instance; its folder asks for the persistent data path on each call instead of
 * storing it.
 */
#include "client/content/resource/FileCacheManager.h"

#include "engine/core/Application.h"

namespace KrelGame::Resource {

FileCacheManager::FileCacheManager()
    : folder_([] { return engine::Application::persistentDataPath(); }, "[FileCacheManager]") {}

FileCacheManager& FileCacheManager::Instance() {
    static FileCacheManager instance;
    return instance;
}

}  // namespace KrelGame::Resource
