/*
 * Makes CPU render targets and recycles temporary ones. GetTemporary moves a texture with an equal
 * descriptor out of the free list, or makes one, and notes it as in use; ReleaseTemporary clears
 * it and moves it back. Both lists live in one process-wide pool without a lock.
 */
#include "engine/content/RenderTexture.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct TemporaryPool {
    std::vector<std::shared_ptr<RenderTexture>> free;
    // Weak, so a holder that drops its texture without giving it back lets it be freed; DropGone
    // then removes the dead entry.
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

namespace {
constexpr int kMaxSide = 16384;
// Sides below 1 become 1; a side over the limit is refused (one pixel) rather than allocated.
int Side(int v, int other) {
    // Both sides are tested in each call so that they collapse together: 20000 x 512 becomes 1 x
    // 1, not 1 x 512.
    if (v > kMaxSide || other > kMaxSide) return 1;
    return std::max(v, 1);
}
}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& d)
    : Texture(Side(d.width, d.height), Side(d.height, d.width)), desc_(d) {
    if (d.width > kMaxSide || d.height > kMaxSide)
        Log::Error("RenderTexture: " + std::to_string(d.width) + " x " + std::to_string(d.height) +
                   " is over " + std::to_string(kMaxSide) + " a side; refused (made 1 x 1)");
    // The descriptor takes the real size, since pool lookups compare it with later requests.
    desc_.width = width_;
    desc_.height = height_;
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height) {
    return GetTemporary(RenderTextureDescriptor(width, height));
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& desc) {
    TemporaryPool& pool = Pool();
    RenderTextureDescriptor d = desc;
    // Stored descriptors have sides of at least 1, so a request for 0 x 0 must become 1 x 1 before
    // the search or it would not match a free one.
    d.width = std::max(d.width, 1);
    d.height = std::max(d.height, 1);
    std::shared_ptr<RenderTexture> texture;
    auto it = std::find_if(pool.free.begin(), pool.free.end(), [&](const auto& t) { return t->descriptor() == d; });
    if (it != pool.free.end()) {
        texture = std::move(*it);
        pool.free.erase(it);
        // Release left it marked as not created; its pixels were zeroed then.
        texture->Create();
    } else {
        texture = std::make_shared<RenderTexture>(d);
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
    // Without this, textures freed by their holders would still be counted.
    DropGone(Pool());
    return Pool().inUse.size();
}

void RenderTexture::ReleaseAllTemporary() { Pool().free.clear(); }

}  // namespace engine
