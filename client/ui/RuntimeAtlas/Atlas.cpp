/*
 * Copies queued sprites onto one page and cuts new sprites out of it. AddSprite gives an entry an
 * id that indexes the texture and name lists and keys the source map. Build has the packer place
 * the queue, Draw paint the new placements into the render target and read it back into the
 * texture, and MakeSprites create sprites over that texture and enter them in the rich-text sprite
 * asset. Drawing and sprite making start at _made, the number of placements handled by earlier
 * builds. Clear resets lists, packer and counter together, because ids and placement indexes
 * restart at 0.
 */
#include "client/ui/RuntimeAtlas/Atlas.h"

#include <cmath>

#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UITools.h"
#include "engine/content/Graphics.h"
#include "engine/content/RichTextAssets.h"
#include "engine/content/ScreenCapture.h"

namespace RuntimeAtlas {

// At most eight digits are read, so the value fits 32 bits: "emoji-1f600" gives 0x1f600 = 128512
// and "x-ffffffff" gives -1. The first '-' alone splits, so "a-b-1" reads "b-1" and yields 0.
int32_t SpriteCodeOfName(const std::string& name) {
    const size_t dash = name.find('-');
    const std::string part = dash == std::string::npos ? name : name.substr(dash + 1);
    if (part.empty() || part.size() > 8) return 0;
    uint32_t v = 0;
    for (char c : part) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return 0;
        v = v * 16u + uint32_t(d);
    }
    return int32_t(v);
}

Atlas::Atlas(int32_t w, int32_t h, int32_t padding, engine::TextureFormat format) : _packer(w, h, padding) {
    _sprites.reserve(Capacity);
    _rawTexs.reserve(Capacity);
    _names.reserve(Capacity);
    _rt = engine::RenderTexture::GetTemporary(w, h, "RuntimeAtlasRT");
    auto previous = engine::ScreenCapture::ActiveTarget();
    engine::ScreenCapture::SetActiveTarget(_rt);
    // Build reads the page back whole, so the parts that no sprite covers have to start out as
    // BackgroundColor.
    engine::GL::Clear(BackgroundColor);
    engine::ScreenCapture::SetActiveTarget(previous);
    _mainTex = std::make_shared<engine::Texture2D>(w, h, format, false);
    _mainTex->SetName("RuntimeAtlas");
}

Atlas::~Atlas() {
    if (_rt) engine::RenderTexture::ReleaseTemporary(_rt);
}

// Sprites are compared by object, not by name: two different ones sharing a name are both queued,
// and MakeSprites keeps the one placed first.
bool Atlas::AddSprite(const std::shared_ptr<engine::Sprite>& sprite, const std::string* name) {
    if (!sprite) return false;
    for (const auto& [id, raw] : _rawSprites)
        if (raw.get() == sprite.get()) return false;
    for (const auto& [n, made] : _sprites)
        if (made.get() == sprite.get()) return false;
    // The id is the entry's slot in _rawTexs and _names, so both lists must grow together here.
    const int32_t id = int32_t(_names.size());
    _rawTexs.push_back(sprite->sharedTexture());
    _names.push_back(name ? *name : sprite->name());
    _rawSprites.emplace(id, sprite);
    const engine::Rect r = sprite->textureRect();
    _packer.AddRect(int32_t(r.width), int32_t(r.height), id);
    return true;
}

// Does nothing after Destroy. Draw has to run before MakeSprites, which moves _made past the
// placements that Draw still needs to paint.
void Atlas::Build() {
    if (!_rt || !_mainTex) return;
    _packer.Pack(true);
    Draw();
    MakeSprites();
}

void Atlas::Draw() {
    auto previous = engine::ScreenCapture::ActiveTarget();
    engine::ScreenCapture::SetActiveTarget(_rt);
    engine::GL::PushMatrix();
    // Puts the origin at the top left with y growing downwards, as the packer counts, so
    // placements serve as drawing coordinates unchanged.
    engine::GL::LoadPixelMatrix(0, float(_rt->width()), float(_rt->height()), 0);
    const int32_t count = _packer.RectCount();
    for (int32_t i = _made; i < count; ++i) {
        const int32_t id = _packer.GetRectId(i);
        if (_sprites.count(_names[size_t(id)])) continue;
        const IntRect r = _packer.GetRect(i);
        _tmpDrawRect = engine::Rect(float(r.x), float(r.y), float(r.width), float(r.height));
        auto raw = _rawSprites.find(id);
        if (raw != _rawSprites.end() && raw->second) {
            // Takes just the source's own part of its texture, which matters when that texture
            // holds other pictures too.
            const engine::Vector2 a = raw->second->uvMin(), b = raw->second->uvMax();
            _tmpUVRect = engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
        } else {
            _tmpUVRect = engine::Rect(0, 0, 1, 1);
        }
        engine::Graphics::DrawTexture(_tmpDrawRect, _rawTexs[size_t(id)].get(), _tmpUVRect, Mat.get());
    }
    // Reads from the active target, so it must come before the previous target is restored. The
    // whole page is copied, older sprites included.
    _mainTex->ReadPixels(engine::Rect(0, 0, float(_rt->width()), float(_rt->height())), 0, 0);
    _mainTex->Apply();
    engine::GL::PopMatrix();
    engine::ScreenCapture::SetActiveTarget(previous);
}

void Atlas::MakeSprites() {
    const int32_t count = _packer.RectCount();
    const float texH = float(_mainTex->height());
    for (int32_t i = _made; i < count; ++i) {
        const int32_t id = _packer.GetRectId(i);
        const std::string& name = _names[size_t(id)];
        if (_sprites.count(name)) continue;
        const IntRect r = _packer.GetRect(i);
        // Sprite rects count y from the bottom, placements from the top: on a page 1024 high, a
        // placement at y 10 with height 50 gives 1024 - 10 - 50 = 964.
        const engine::Rect rect(float(r.x), texH - float(r.y) - float(r.height), float(r.width), float(r.height));
        engine::Vector2 pivot = DefaultPivot;
        float ppu = PixelsPerUnit;
        engine::Vector4 border{};
        auto raw = _rawSprites.find(id);
        if (raw != _rawSprites.end() && raw->second) {
            // The source's relative pivot, so that a page sprite sits where its source did.
            pivot = raw->second->pivot();
            ppu = raw->second->pixelsPerUnit();
            border = raw->second->border();
        }
        auto sprite = engine::Sprite::Create(_mainTex, rect, pivot, ppu, 0, engine::SpriteMeshType::FullRect, border);
        sprite->SetName(name);
        AddRichTextEntry(sprite, name, i);
        _sprites.emplace(name, std::move(sprite));
    }
    // Placements are appended and keep their index until the packer is reset, so the next build
    // can begin here.
    _made = count;
}

// Makes the sprite reachable by name from markup. Without a hook atlas or its sprite asset there
// is nothing to extend, and a name the asset already lists keeps its existing record.
void Atlas::AddRichTextEntry(const std::shared_ptr<engine::Sprite>& sprite, const std::string& name, int32_t index) {
    UIRuntimeAtlas* hook = UITools::HookAtlas();
    engine::RichSpriteAsset* asset = hook ? hook->spriteAsset.get() : nullptr;
    if (!asset) return;
    for (const auto& info : asset->spriteInfoList)
        if (info.name == name) return;
    const engine::Rect r = sprite->rect();
    const engine::Vector2 p = sprite->pivotPixels();
    engine::SpriteGlyph glyph;
    glyph.index = uint32_t(index);
    // Offsets are measured from the pivot: a 40 by 20 sprite with a centred pivot gets -20 to its
    // left edge and 10 to its top edge.
    glyph.metrics = {r.width, r.height, -p.x, r.height - p.y, r.width};
    glyph.glyphRect = {int32_t(r.x), int32_t(r.y), int32_t(r.width), int32_t(r.height)};
    glyph.scale = 1;
    glyph.sprite = sprite;
    asset->spriteGlyphTable.push_back(glyph);
    asset->spriteCharacterTable.push_back({0xFFFEu, uint32_t(index), name, 0, 1});
    engine::SpriteInfo info;
    info.name = name;
    info.id = index + 1;
    info.hashCode = engine::RichTextNameHash(name);
    info.unicode = SpriteCodeOfName(name);
    info.x = r.x, info.y = r.y, info.width = r.width, info.height = r.height;
    info.xAdvance = r.width;
    info.scale = 1;
    info.xOffset = 0;
    info.yOffset = 0.9f * r.height;
    asset->spriteInfoList.push_back(std::move(info));
    asset->UpdateLookupTables();
}

engine::Sprite* Atlas::GetSprite(const std::string& name) const {
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second.get();
}

std::shared_ptr<engine::Sprite> Atlas::GetSharedSprite(const std::string& name) const {
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

void Atlas::Clear(bool resetRT) {
    _sprites.clear();
    _rawTexs.clear();
    _names.clear();
    _rawSprites.clear();
    _made = 0;
    if (resetRT && _rt) {
        auto previous = engine::ScreenCapture::ActiveTarget();
        engine::ScreenCapture::SetActiveTarget(_rt);
        engine::GL::Clear(BackgroundColor);
        engine::ScreenCapture::SetActiveTarget(previous);
    }
    // Empties the packer's queue and placements as well; otherwise their old ids would point into
    // the lists cleared above.
    _packer.Reset(_packer.Width, _packer.Height, _packer.Padding);
}

// Clear(false) spares wiping a target that is released right after. Resetting _rt then keeps the
// destructor from releasing it a second time.
void Atlas::Destroy() {
    Clear(false);
    if (_rt) engine::RenderTexture::ReleaseTemporary(_rt);
    _rt.reset();
    if (_mainTex) engine::Object::DestroyImmediate(_mainTex.get());
    _mainTex.reset();
}

}  // namespace RuntimeAtlas
