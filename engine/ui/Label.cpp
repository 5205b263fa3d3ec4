/*
 * Lays out a label's text through a TextGenerator and copies the resulting quads into its mesh.
 * Setters end in Changed, which marks the graphic and its layout stale; OnPopulateMesh later
 * regenerates and fills. RichLabel adds sprites named by tags: it resolves them, passes their uv
 * to the generator and keeps one child RichSubMesh per sprite asset. Mesh index 0 is the label's
 * own text and 1 + n is the nth asset in SpriteAssets order, a numbering that the settings, the
 * sub-meshes and the character records must share. Those records serve link hits and colour edits
 * made after layout.
 */
#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MaterialReferenceManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RichSubMesh.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// SetAllDirty is overridden by RichLabel, so a change of text here also brings its sprite
// sub-meshes up to date.
void Label::Changed() {
    propertiesChanged_ = true;
    SetAllDirty();
    if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Label::SetText(std::string_view text) {
    if (text == text_) return;
    // The temporary string is built before the assignment, so a view into this label's own text is
    // still readable while it is copied.
    text_ = std::string(text);
    Changed();
}

void Label::SetFontSize(float v) {
    // Written so that NaN also becomes 0, since it fails the comparison.
    fontSize_ = v > 0 ? v : 0;
    Changed();
}

void Label::SetLineSpacing(float v) {
    lineSpacing_ = v;
    Changed();
}

void Label::SetFont(std::shared_ptr<Font> f) {
    if (f == font_) return;
    font_ = std::move(f);
    Changed();
}

// Setting an equal value returns early, which spares the mesh and layout rebuild that Changed asks
// for.
#define KREL_LABEL_SETTER(Name, field, Type) \
    void Label::Name(Type v) {               \
        if (v == field) return;              \
        field = v;                           \
        Changed();                           \
    }
KREL_LABEL_SETTER(SetFontStyle, fontStyle_, FontStyle)
KREL_LABEL_SETTER(SetAlignment, alignment_, TextAnchor)
KREL_LABEL_SETTER(SetSupportRichText, richText_, bool)
KREL_LABEL_SETTER(SetHorizontalOverflow, horizontalOverflow_, HorizontalWrapMode)
KREL_LABEL_SETTER(SetVerticalOverflow, verticalOverflow_, VerticalWrapMode)
KREL_LABEL_SETTER(SetResizeTextForBestFit, bestFit_, bool)
KREL_LABEL_SETTER(SetResizeTextMinSize, bestFitMin_, int)
KREL_LABEL_SETTER(SetResizeTextMaxSize, bestFitMax_, int)
#undef KREL_LABEL_SETTER

float Label::pixelsPerUnit() const {
    const Canvas* c = canvas();
    const Canvas* root = c ? c->rootCanvas() : nullptr;
    // Falls back to 1 without a canvas or with a scale of 0 or less, so dividing by the result is
    // well defined.
    return root && root->scaleFactor() > 0 ? root->scaleFactor() : 1.0f;
}

TextGenerationSettings Label::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_.get();
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestFitMin_;
    s.resizeTextMaxSize = bestFitMax_;
    s.generationExtents = extents;
    // The pivot falls back to the centre when there is no rectangle at all.
    s.pivot = rect() ? rect()->pivot() : (rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f));
    s.scaleFactor = pixelsPerUnit();
    s.color = color();
    // Runs last, with the common settings already filled in; this is where RichLabel adds its
    // sprites.
    AddGenerationSettings(s);
    return s;
}

// Returns the shared `generator_`, which the next call populates again, so finish reading before
// anything that may call this once more.
const TextGenerator& Label::cachedTextGenerator() const {
    const RectTransform* rt = rect() ? rect() : rectTransform();
    const Vector2 size = rt ? rt->rect().size() : Vector2::zero;
    generator_.Populate(text_, GetGenerationSettings(size));
    return generator_;
}

float Label::preferredWidth() const {
    // Measuring has its own generator, so a layout pass does not overwrite the result in
    // `generator_` that the mesh is built from.
    return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(Vector2::zero));
}

float Label::preferredHeight() const {
    const RectTransform* rt = rect() ? rect() : rectTransform();
    const Vector2 size = rt ? rt->rect().size() : Vector2::zero;
    // Wrapping depends on the width, so the current width is passed; the height is the unknown and
    // goes in as 0.
    return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(Vector2(size.x, 0)));
}

std::string Label::DisplayedText() const {
    // Units are collected first and converted together, so a surrogate pair spread over two
    // entries comes out as one character.
    std::u16string units;
    for (const UICharInfo& c : cachedTextGenerator().characters()) units += char16_t(c.unit);
    return FromUtf16(units);
}

// Appends the quads of one mesh index. The generator works in scaled pixels, so positions are
// divided by the scale factor to return to rectangle units: at factor 2, x = 100 becomes 50.
void Label::FillMesh(const TextGenerator& gen, VertexHelper& vh, int meshIndex) const {
    const float ppu = gen.settings().scaleFactor > 0 ? gen.settings().scaleFactor : 1;
    const float inv = 1.0f / ppu;
    GraphicMesh& m = vh.mesh();
    const auto& quads = gen.quads();
    const auto& verts = gen.verts();
    m.vertices.reserve(m.vertices.size() + verts.size());
    m.indices.reserve(m.indices.size() + quads.size() * 6);
    for (size_t q = 0; q < quads.size(); ++q) {
        if (quads[q].meshIndex != meshIndex) continue;
        // Indices count from what the mesh already holds: with 8 vertices present the quad gets 8,
        // 9, 10, 10, 11, 8.
        const uint32_t b = uint32_t(m.vertices.size());
        for (size_t k = 0; k < 4; ++k) {
            // `verts` covers the quads of every mesh index, so it is addressed by q and not by the
            // number of quads copied so far.
            UIVertex v = verts[q * 4 + k];
            v.position = v.position * inv;
            m.vertices.push_back(v);
        }
        for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) m.indices.push_back(b + i);
        // Filled for the text mesh alone, one code point per quad copied.
        if (meshIndex == 0) m.glyphs.push_back(quads[q].codepoint);
    }
}

void Label::OnPopulateMesh(VertexHelper& vh) {
    FillMesh(cachedTextGenerator(), vh);
    propertiesChanged_ = false;
}

// --- rich label -------------------------------------------------------------

RichLabel::RichLabel() : Label(true) {}

namespace {

// The value of `key="..."` (or key=... up to a space) inside a tag body; empty when absent.
std::string TagValue(std::string_view body, std::string_view key, bool& present) {
    present = false;
    size_t at = 0;
    while ((at = body.find(key, at)) != std::string_view::npos) {
        // The key must start a word, so looking for name does not match inside surname="x".
        const bool startOk = at == 0 || body[at - 1] == ' ' || body[at - 1] == '<';
        const size_t eq = at + key.size();
        if (startOk && eq < body.size() && body[eq] == '=') {
            present = true;
            size_t v = eq + 1;
            if (v < body.size() && body[v] == '"') {
                size_t end = body.find('"', v + 1);
                // In `sprite name="coin"` the key is found at 7, the equals sign at 11 and the
                // quote at 12, so four characters are taken from 13. Without a closing quote the
                // rest of the body is the value.
                return std::string(body.substr(v + 1, end == std::string_view::npos ? std::string_view::npos : end - v - 1));
            }
            size_t end = body.find_first_of(" ,", v);
            return std::string(body.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v));
        }
        // Continues behind the failed match, so the search moves forward each time.
        at = eq;
    }
    return {};
}

}  // namespace

// Gives asset and name pairs in text order. The asset is empty when the tag names none; a tag
// without a name is left out, and an unclosed tag ends the scan.
std::vector<std::pair<std::string, std::string>> ParseSpriteTags(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t from = 0;
    while ((from = text.find("<sprite", from)) != std::string_view::npos) {
        const size_t close = text.find('>', from);
        if (close == std::string_view::npos) break;
        const std::string_view body = text.substr(from + 1, close - from - 1);
        from = close + 1;
        // "sprite" has six characters, so the one at index 6 decides: a longer word such as
        // spritesheet is not this tag.
        if (body.size() > 6 && body[6] != '=' && body[6] != ' ') continue;
        bool hasAsset = false, hasName = false;
        std::string asset = TagValue(body, "sprite", hasAsset);
        std::string name = TagValue(body, "name", hasName);
        if (hasName) out.emplace_back(std::move(asset), std::move(name));
    }
    return out;
}

std::vector<RichLabel::ResolvedSprite> RichLabel::ResolveSprites() const {
    std::vector<ResolvedSprite> out;
    if (text().find("<sprite") == std::string::npos) return out;
    for (auto& tag : FindSpriteTags(ToUtf16(text()))) {
        ResolvedSprite r{tag.asset, tag.name};
        r.sourceIndex = tag.sourceIndex;
        // A tag without an asset uses the label's own `spriteAsset`; a named one is looked up by
        // hash among the registered assets.
        r.asset = tag.asset.empty() ? spriteAsset.get()
                                    : MaterialReferenceManager::TryGetSpriteAsset(RichTextNameHash(tag.asset));
        if (r.asset) {
            r.character = r.asset->FindCharacter(tag.name);
            if (r.character) r.glyph = r.asset->FindGlyph(r.character->glyphIndex);
        }
        // Tags that could not be resolved are kept too, so the generator hears of them as
        // unresolved.
        out.push_back(std::move(r));
    }
    return out;
}

// Lists distinct assets by first use: tags using A, B, A give A, B and so mesh indices 1, 2, 1. An
// asset counts even when the named character is not in it, so both callers arrive at the same
// numbers.
std::vector<RichSpriteAsset*> RichLabel::SpriteAssets(const std::vector<ResolvedSprite>& resolved) const {
    std::vector<RichSpriteAsset*> wanted;
    for (const auto& r : resolved)
        if (r.asset && std::find(wanted.begin(), wanted.end(), r.asset) == wanted.end()) wanted.push_back(r.asset);
    return wanted;
}

void RichLabel::AddGenerationSettings(TextGenerationSettings& s) const {
    // Set even when the text has no sprite, before the early return.
    s.spriteTags = true;
    const auto resolved = ResolveSprites();
    if (resolved.empty()) return;
    const auto assets = SpriteAssets(resolved);
    for (const auto& r : resolved) {
        TextSprite sp;
        sp.sourceIndex = r.sourceIndex;
        sp.resolved = r.asset && r.character;
        if (sp.resolved) {
            sp.meshIndex = 1 + int(std::find(assets.begin(), assets.end(), r.asset) - assets.begin());
            const Sprite* picture = r.glyph ? r.glyph->sprite.get() : nullptr;
            // A glyph's own sprite wins over the sheet. Otherwise the glyph's rectangle is divided
            // by the sheet size: x 64 and width 32 in a sheet 256 wide give 0.25 and 0.125. The
            // size check keeps a sheet of size zero from dividing by zero.
            if (picture) {
                const Vector2 a = picture->uvMin(), b = picture->uvMax();
                sp.uv = Rect::MinMaxRect(a.x, a.y, b.x, b.y);
            } else if (r.glyph && r.asset->spriteSheet && r.asset->spriteSheet->width() > 0 &&
                       r.asset->spriteSheet->height() > 0) {
                const float w = float(r.asset->spriteSheet->width()), h = float(r.asset->spriteSheet->height());
                const GlyphRect& g = r.glyph->glyphRect;
                sp.uv = Rect(float(g.x) / w, float(g.y) / h, float(g.width) / w, float(g.height) / h);
            }
        }
        s.sprites.push_back(sp);
    }
}

// Must mirror FillMesh: the colours pushed here line up with the mesh's vertices only while both
// walk the quads of a mesh in the same order.
void RichLabel::BuildRecords() {
    const TextGenerator& gen = cachedTextGenerator();
    const float inv = 1.0f / (gen.settings().scaleFactor > 0 ? gen.settings().scaleFactor : 1);
    TextInfo info;
    info.characterCount = gen.characterCount();
    info.lineCount = gen.lineCount();
    info.linkInfo = gen.links();
    info.meshInfo.resize(1 + subMeshes_.size());
    info.characterInfo.resize(gen.characters().size());
    const auto& quads = gen.quads();
    const auto& verts = gen.verts();
    for (size_t i = 0; i < gen.characters().size(); ++i) {
        const UICharInfo& c = gen.characters()[i];
        CharacterInfo& r = info.characterInfo[i];
        r.character = char16_t(c.unit);
        r.meshIndex = c.meshIndex;
        r.sourceIndex = c.sourceIndex;
        const float h = c.line < gen.lineCount() ? gen.lines()[size_t(c.line)].height : 0;
        // The cursor y is the top of the line and the box starts at its bottom. At scale 2, cursor
        // (20, 40), width 10 and line height 16 give the box x 10, y 12, width 5, height 8.
        r.box = Rect(c.cursorPos.x * inv, (c.cursorPos.y - h) * inv, c.charWidth * inv, h * inv);
        // Characters without a quad keep this cursor box, so a space inside a link can still be
        // hit, but they get no vertices.
        if (c.quad < 0) continue;
        // The layout may name a mesh whose sub-mesh does not exist yet.
        if (size_t(c.meshIndex) >= info.meshInfo.size()) info.meshInfo.resize(size_t(c.meshIndex) + 1);
        auto& colors = info.meshInfo[size_t(c.meshIndex)].colors32;
        r.isVisible = true;
        // The index of the character's first vertex within its own mesh: 0 for the first visible
        // one, 4 for the next.
        r.vertexIndex = int(colors.size());
        const size_t q = size_t(c.quad);
        // Corner 0 is the upper left and corner 2 the lower right, and y points up, so the lower
        // corner supplies the minimum y.
        const Vector2 ul = verts[q * 4].position, lr = verts[q * 4 + 2].position;
        r.box = Rect::MinMaxRect(ul.x * inv, lr.y * inv, lr.x * inv, ul.y * inv);
        for (size_t k = 0; k < 4; ++k) colors.push_back(verts[q * 4 + k].color);
        (void)quads;
    }
    // Replaces the records whole, so colours written into the old ones do not survive a rebuild.
    textInfo_ = std::move(info);
}

void RichLabel::OnPopulateMesh(VertexHelper& vh) {
    Label::OnPopulateMesh(vh);
    BuildRecords();
    // The sprite sub-meshes draw from this layout.
    std::vector<Ref<RichSubMesh>> subs(subMeshes_.begin(), subMeshes_.end());
    // Goes over a copy of references, so a change to `subMeshes_` meanwhile cannot break the loop
    // and destroyed entries are skipped.
    for (auto& m : subs)
        if (RichSubMesh* sub = m.Get(); sub && !sub->IsDestroyed()) sub->SetAllDirty();
}

void RichLabel::ForceMeshUpdate() {
    SetAllDirty();
    UpdatedMesh();
}

// Copies the colours in `textInfo_` to the vertices and leaves positions and uv untouched, so
// recolouring needs no new layout.
void RichLabel::UpdateVertexData() {
    UpdatedMesh();
    // Vertex order in each mesh follows the visible characters of that mesh.
    auto push = [&](GraphicMesh& mesh, size_t meshIndex) {
        if (meshIndex >= textInfo_.meshInfo.size()) return;
        const auto& colors = textInfo_.meshInfo[meshIndex].colors32;
        // The two can differ in length while a sub-mesh still holds an earlier layout, hence the
        // shorter one.
        const size_t n = std::min(colors.size(), mesh.vertices.size());
        for (size_t k = 0; k < n; ++k) mesh.vertices[k].color = colors[k];
    };
    push(EditableMesh(), 0);
    std::vector<Ref<RichSubMesh>> subs(subMeshes_.begin(), subMeshes_.end());
    for (size_t n = 0; n < subs.size(); ++n)
        if (RichSubMesh* sub = subs[n].Get(); sub && !sub->IsDestroyed()) push(sub->EditableMesh(), n + 1);
}

// Gives the index of the link under the point, or -1. It tests the box of each character instead
// of one rectangle per link, so a link wrapped over two lines is not hit in the gap around it.
// Edges count as inside; where two links touch, the earlier one wins.
int RichLabel::FindIntersectingLink(RichLabel* label, Vector2 screenPoint, const Camera* camera) {
    if (!label || label->IsDestroyed()) return -1;
    RectTransform* rt = label->rectTransform();
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, camera, local)) return -1;
    // The records are written while the mesh is populated, so the mesh is brought up to date
    // before they are read.
    label->UpdatedMesh();
    const TextInfo& info = label->textInfo_;
    for (size_t l = 0; l < info.linkInfo.size(); ++l) {
        const TextLinkInfo& link = info.linkInfo[l];
        for (int i = link.firstCharacter; i < link.firstCharacter + link.characterCount; ++i) {
            if (i < 0 || size_t(i) >= info.characterInfo.size()) break;
            const Rect& b = info.characterInfo[size_t(i)].box;
            if (local.x >= b.xMin() && local.x <= b.xMax() && local.y >= b.yMin() && local.y <= b.yMax())
                return int(l);
        }
    }
    return -1;
}

// Matches the child sub-meshes to the assets the text uses now. With B and C present and A and B
// wanted, A is created, B is reused and C destroyed, leaving A, B in the order the mesh indices
// expect.
void RichLabel::UpdateSubMeshes() {
    GameObject* go = gameObject();
    // Creating and parenting children can mark this label dirty, and SetAllDirty would come back
    // here; the flag stops that.
    if (updating_ || !go || go->IsDestroyed()) return;
    updating_ = true;
    const std::vector<RichSpriteAsset*> wanted = SpriteAssets(ResolveSprites());
    std::erase_if(subMeshes_, [](RichSubMesh* m) { return !m || m->IsDestroyed(); });
    std::vector<RichSubMesh*> kept;
    for (RichSpriteAsset* asset : wanted) {
        auto it = std::find_if(subMeshes_.begin(), subMeshes_.end(),
                               [&](RichSubMesh* m) { return m->spriteAsset() == asset; });
        if (it != subMeshes_.end()) {
            kept.push_back(*it);
            // Reused entries leave the old list, so what remains after the loop is stale.
            subMeshes_.erase(it);
            continue;
        }
        // The sub-mesh takes shared ownership, which a raw pointer cannot give; an asset that no
        // shared pointer owns gets no sub-mesh.
        auto owner = std::dynamic_pointer_cast<RichSpriteAsset>(asset->weak_from_this().lock());
        if (!owner) continue;
        GameObject* child = GameObject::CreateWith<RectTransform>("RichSubMesh [" + asset->name() + "]");
        child->transform()->SetParent(go->transform(), false);
        auto* sub = child->AddComponent<RichSubMesh>();
        sub->SetSpriteAsset(std::move(owner));
        kept.push_back(sub);
    }
    for (RichSubMesh* stale : subMeshes_) Object::Destroy(stale->gameObject());
    subMeshes_ = std::move(kept);
    // Cleared before listeners run, so a text change made by one of them can update the sub-meshes
    // again.
    updating_ = false;
    if (onSubMeshChanged.Empty()) return;
    // A listener may change the text again: notify from a copy, skipping what went meanwhile.
    std::vector<Ref<RichSubMesh>> made(subMeshes_.begin(), subMeshes_.end());
    for (auto& m : made)
        if (RichSubMesh* sub = m.Get(); sub && !sub->IsDestroyed()) onSubMeshChanged.Raise(sub);
}

void RichLabel::OnEnable() {
    Label::OnEnable();
    // Text set before the label had a game object made no sub-meshes, so they are caught up here.
    UpdateSubMeshes();
}

void RichLabel::SetAllDirty() {
    Label::SetAllDirty();
    // The second condition covers text that has just lost its last sprite tag: the leftover
    // sub-meshes still have to be destroyed.
    if (!updating_ && (text().find("<sprite") != std::string::npos || !subMeshes_.empty())) UpdateSubMeshes();
}

}  // namespace engine
