#include "engine/content/RenderTexture.h"

#include <algorithm>

namespace engine {

namespace {
struct TemporaryPool {
    std::vector<std::shared_ptr<RenderTexture>> free;
    std::vector<std::weak_ptr<RenderTexture>> inUse;
};
TemporaryPool& Pool() {
    static TemporaryPool pool;
    return pool;
}
void DropGone(TemporaryPool& pool) {
    std::erase_if(pool.inUse, [](const std::weak_ptr<RenderTexture>& w) { return w.expired(); });
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height) {
    TemporaryPool& pool = Pool();
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::shared_ptr<RenderTexture> texture;
    auto it = std::find_if(pool.free.begin(), pool.free.end(),
                           [&](const auto& t) { return t->width() == width && t->height() == height; });
    if (it != pool.free.end()) {
        texture = std::move(*it);
        pool.free.erase(it);
    } else {
        texture = std::make_shared<RenderTexture>(width, height);
    }
    DropGone(pool);
    pool.inUse.push_back(texture);
    return texture;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, std::string name) {
    auto t = GetTemporary(width, height);
    t->SetName(std::move(name));
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    TemporaryPool& pool = Pool();
    auto it = std::find_if(pool.inUse.begin(), pool.inUse.end(),
                           [&](const std::weak_ptr<RenderTexture>& w) { return w.lock() == texture; });
    // Only textures this pool handed out come back, and each only once.
    if (it == pool.inUse.end()) return;
    pool.inUse.erase(it);
    texture->Release();
    pool.free.push_back(texture);
}

size_t RenderTexture::TemporaryFreeCount() { return Pool().free.size(); }

size_t RenderTexture::TemporaryInUseCount() {
    DropGone(Pool());
    return Pool().inUse.size();
}

void RenderTexture::ReleaseAllTemporary() { Pool().free.clear(); }

}  // namespace engine
