#pragma once
// One runtime atlas page: a render target and a texture of fixed size, the queue of sprites to copy in, and the
// sprites made over the page. The page never grows and there is no second page: a sprite that does not fit gets
// no copy. Builds only add: each packs what was queued since the last one and draws entries without a sprite yet.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/ui/RuntimeAtlas/RectPacker.h"
#include "engine/content/Material.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

namespace RuntimeAtlas {

class Atlas {
public:
    static constexpr int32_t Capacity = 16;
    static constexpr engine::Color32 BackgroundColor{0, 0, 0, 0};
    static inline const engine::Vector2 DefaultPivot{0.5f, 0.5f};

    Atlas(int32_t w, int32_t h, int32_t padding, engine::TextureFormat format);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Queues the sprite under `name` (its own name when null); false when it is already an entry's source or is
    // one of the sprites this atlas made. Nothing is drawn until Build.
    bool AddSprite(const std::shared_ptr<engine::Sprite>& sprite, const std::string* name = nullptr);
    bool AddSprite(const std::shared_ptr<engine::Sprite>& sprite, const std::string& name) {
        return AddSprite(sprite, &name);
    }
    void Build();
    // The sprite made under that name, or null.
    engine::Sprite* GetSprite(const std::string& name) const;
    std::shared_ptr<engine::Sprite> GetSharedSprite(const std::string& name) const;
    // Forgets every entry and placement (sprites handed out stay valid); with resetRT the page is cleared too.
    void Clear(bool resetRT);
    void Destroy();

    float PixelsPerUnit = 100;
    std::shared_ptr<engine::Material> Mat;
    const std::shared_ptr<engine::RenderTexture>& RT() const { return _rt; }
    const std::shared_ptr<engine::Texture2D>& MainTexture() const { return _mainTex; }
    const RectPacker& packer() const { return _packer; }

private:
    void Draw();
    void MakeSprites();
    void AddRichTextEntry(const std::shared_ptr<engine::Sprite>& sprite, const std::string& name, int32_t index);

    RectPacker _packer;
    std::shared_ptr<engine::RenderTexture> _rt;
    std::shared_ptr<engine::Texture2D> _mainTex;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> _sprites;
    std::vector<std::shared_ptr<engine::Texture2D>> _rawTexs;
    std::vector<std::string> _names;
    std::unordered_map<int32_t, std::shared_ptr<engine::Sprite>> _rawSprites;
    engine::Rect _tmpDrawRect, _tmpUVRect;
    // Placements already turned into sprites (a build only looks at the newer ones).
    int32_t _made = 0;
};

// The code of a sprite-info record: the part of the name after its first '-' (the whole name without one) read as
// hexadecimal; 0 when that text is not hexadecimal.
int32_t SpriteCodeOfName(const std::string& name);

}  // namespace RuntimeAtlas
