#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MaterialReferenceManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichSubMesh.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/TextMetric.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

void Label::Changed() {
    SetAllDirty();
    if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Label::OnPopulateMesh(VertexHelper& vh) { graphic_mesh::PopulateLabel(*this, vh.mesh()); }

void Label::SetText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    Changed();
}

void Label::SetFontSize(float v) {
    fontSize_ = v > 0 ? v : 0;
    Changed();
}

void Label::SetLineSpacing(float v) {
    lineSpacing_ = v;
    Changed();
}

float Label::preferredWidth() const { return text_metric::PreferredSize(MeasuredText(), fontSize_, lineSpacing_).x; }
float Label::preferredHeight() const { return text_metric::PreferredSize(MeasuredText(), fontSize_, lineSpacing_).y; }

std::string RichLabel::MeasuredText() const {
    // Tags ("<b>", "<color=#fff>", "</size>") are dropped; a lone "<" stays.
    const std::string& t = text();
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '<') {
            size_t close = t.find('>', i + 1);
            if (close != std::string::npos && close > i + 1 && t.find('<', i + 1) > close) {
                i = close;
                continue;
            }
        }
        out += t[i];
    }
    return out;
}

namespace {

// The value of `key="..."` (or key=... up to a space) inside a tag body; empty when absent.
std::string TagValue(std::string_view body, std::string_view key, bool& present) {
    present = false;
    size_t at = 0;
    while ((at = body.find(key, at)) != std::string_view::npos) {
        const bool startOk = at == 0 || body[at - 1] == ' ' || body[at - 1] == '<';
        const size_t eq = at + key.size();
        if (startOk && eq < body.size() && body[eq] == '=') {
            present = true;
            size_t v = eq + 1;
            if (v < body.size() && body[v] == '"') {
                size_t end = body.find('"', v + 1);
                return std::string(body.substr(v + 1, end == std::string_view::npos ? std::string_view::npos : end - v - 1));
            }
            size_t end = body.find_first_of(" ,", v);
            return std::string(body.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v));
        }
        at = eq;
    }
    return {};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseSpriteTags(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t from = 0;
    while ((from = text.find("<sprite", from)) != std::string_view::npos) {
        const size_t close = text.find('>', from);
        if (close == std::string_view::npos) break;
        const std::string_view body = text.substr(from + 1, close - from - 1);
        from = close + 1;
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
    for (auto& [assetName, spriteName] : ParseSpriteTags(text())) {
        ResolvedSprite r{assetName, spriteName};
        r.asset = assetName.empty() ? spriteAsset.get()
                                    : MaterialReferenceManager::TryGetSpriteAsset(RichTextNameHash(assetName));
        if (r.asset) {
            r.character = r.asset->FindCharacter(spriteName);
            if (r.character) r.glyph = r.asset->FindGlyph(r.character->glyphIndex);
        }
        out.push_back(std::move(r));
    }
    return out;
}

void RichLabel::UpdateSubMeshes() {
    GameObject* go = gameObject();
    if (updating_ || !go || go->IsDestroyed()) return;
    updating_ = true;
    std::vector<RichSpriteAsset*> wanted;
    for (const auto& r : ResolveSprites())
        if (r.asset && std::find(wanted.begin(), wanted.end(), r.asset) == wanted.end()) wanted.push_back(r.asset);
    std::erase_if(subMeshes_, [](RichSubMesh* m) { return !m || m->IsDestroyed(); });
    std::vector<RichSubMesh*> kept;
    for (RichSpriteAsset* asset : wanted) {
        auto it = std::find_if(subMeshes_.begin(), subMeshes_.end(),
                               [&](RichSubMesh* m) { return m->spriteAsset() == asset; });
        if (it != subMeshes_.end()) {
            kept.push_back(*it);
            subMeshes_.erase(it);
            continue;
        }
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
    updating_ = false;
    if (onSubMeshChanged.Empty()) return;
    // A listener may change the text again: notify from a copy, skipping what went meanwhile.
    std::vector<Ref<RichSubMesh>> made(subMeshes_.begin(), subMeshes_.end());
    for (auto& m : made)
        if (RichSubMesh* sub = m.Get(); sub && !sub->IsDestroyed()) onSubMeshChanged.Raise(sub);
}

void RichLabel::OnEnable() {
    Label::OnEnable();
    UpdateSubMeshes();
}

void RichLabel::SetAllDirty() {
    Label::SetAllDirty();
    if (!updating_ && (text().find("<sprite") != std::string::npos || !subMeshes_.empty())) UpdateSubMeshes();
}

}  // namespace engine
