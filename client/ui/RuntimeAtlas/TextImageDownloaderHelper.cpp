/*
 * Turns picture addresses in a text into inline sprites. InitString rewrites image tags as
 * placeholder tags that begin with stringBlank; DownloadTextImage finds those placeholders,
 * fetches the pictures one after another, queues them in the hook atlas and puts sprite tags in
 * their place. The atlas is built once after the last download, which also enters the new names in
 * the rich-text sprite asset. ReplaceTexture separately points the sub-meshes of a text object at
 * the atlas page.
 */
#include "client/ui/RuntimeAtlas/TextImageDownloaderHelper.h"

#include <memory>

#include "client/net/netutil/HttpDownloader.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/ui/RuntimeAtlas/Atlas.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UITools.h"
#include "engine/content/ImageDecoder.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RichSubMesh.h"

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop forever. An empty search text would match at each position and is turned away.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        pos += with.size();
    }
}

// Matches `prefix`, then any run without '<' or '>', then `suffix`, scanning left to right. A start whose run
// ends at anything but the suffix does not match there; the scan goes on from the next character.
std::vector<std::pair<size_t, size_t>> Scan(std::string_view text, std::string_view prefix, std::string_view suffix) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t from = 0;
    while ((from = text.find(prefix, from)) != std::string_view::npos) {
        const size_t stop = text.find_first_of("<>", from + prefix.size());
        if (stop != std::string_view::npos && text.substr(stop, suffix.size()) == suffix) {
            out.emplace_back(from, stop + suffix.size() - from);
            from = stop + suffix.size();
        } else {
            // Moves on by one character, since another start may lie further along: with a doubled
            // opening image tag the scan fails at offset 0 and matches at offset 7.
            ++from;
        }
    }
    return out;
}

// Null unless both the hook and its atlas exist. The coroutines ask again after a wait, because
// either may have gone in the meantime.
UIRuntimeAtlas* HookWithAtlas() {
    UIRuntimeAtlas* hook = UITools::HookAtlas();
    return hook && hook->Atlas() ? hook : nullptr;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> TextImageDownloaderHelper::FindImageTags(std::string_view text) {
    return Scan(text, "<image>", "</image>");
}

std::vector<std::pair<size_t, size_t>> TextImageDownloaderHelper::FindBlankTags(std::string_view text) {
    return Scan(text, stringBlank, ">");
}

// Offsets belong to the unchanged source while the result changes length, so tags are replaced by
// their text. A tag that occurs twice is replaced in both places on the first pass, and the second
// pass finds nothing.
std::pair<std::string, bool> TextImageDownloaderHelper::InitString(const std::string& source) {
    std::string result = source;
    bool found = false;
    for (auto [at, len] : FindImageTags(source)) {
        const std::string match = source.substr(at, len);
        // The opening tag has 7 characters and the closing tag 8, so a match of 22 characters
        // holds an address of 7.
        const std::string url = match.substr(7, match.size() - 7 - 8);
        ReplaceAll(result, match, stringBlank + url + ">");
        found = true;
    }
    return {result, found};
}

// The init callback gets the text with placeholders before downloading starts; the complete
// callback later gets the text with sprite tags.
void TextImageDownloaderHelper::InitStringAndDownloadImage(const std::string& source, InitCallback init_callback,
                                                           CompleteCallback compelete_callback) {
    auto [text, found] = InitString(source);
    if (init_callback) init_callback(text, found);
    StartCoroutine(DownloadTextImage(text, std::move(compelete_callback)));
}

void TextImageDownloaderHelper::ClearAtlas() {
    // Passing true also wipes the render target; otherwise the next build would read the old
    // pixels back into the page.
    if (UIRuntimeAtlas* hook = HookWithAtlas()) hook->Atlas()->Clear(true);
}

// Takes its parameters by value, because the coroutine goes on after the call that started it has
// returned.
engine::Routine TextImageDownloaderHelper::DownloadTextImage(std::string source, CompleteCallback onCompelete) {
    // Shared with the answer callbacks, which edit this one text in turn. A picture that fails
    // leaves its placeholder standing.
    auto result = std::make_shared<std::string>(source);
    auto replaced = std::make_shared<bool>(false);
    for (auto [at, len] : FindBlankTags(source)) {
        const std::string match = source.substr(at, len);
        const std::string url = match.substr(stringBlank.size(), match.size() - stringBlank.size() - 1);
        const std::string fileName = Tovrel::Util::GetFileNameFromUrl(url).value_or(std::string());
        FileCallback answer = [result, replaced, match, url, fileName](bool ok, const std::vector<uint8_t>* bytes) {
            if (!ok || !bytes) return;
            // The byte count is checked before decoding; the side length is left to the decoder
            // through its limits.
            if (bytes->size() > kMaxPictureBytes) {
                engine::Log::Warning(engine::Format("[DoDownloadFile]picture refused: {0}", url));
                return;
            }
            engine::ImageDecoder::Limits limits;
            limits.maxDimension = kMaxPictureSide;
            engine::DecodedImage img;
            std::string error;
            if (!engine::ImageDecoder::Decode(bytes->data(), bytes->size(), limits, img, error)) {
                // Decodable without the caps: refused rather than broken.
                engine::DecodedImage probe;
                if (engine::ImageDecoder::Decode(bytes->data(), bytes->size(), probe, error))
                    engine::Log::Warning(engine::Format("[DoDownloadFile]picture refused: {0}", url));
                return;
            }
            *replaced = true;
            auto tex = std::make_shared<engine::Texture2D>(std::move(img));
            // The atlas carries this bottom-left pivot over to the page sprite, so the glyph
            // begins at its left edge and rises its full height above the origin.
            auto sprite = engine::Sprite::Create(
                tex, engine::Rect(0, 0, float(tex->width()), float(tex->height())), engine::Vector2(0, 0));
            sprite->SetName(fileName);
            if (UIRuntimeAtlas* hook = HookWithAtlas()) {
                hook->Atlas()->AddSprite(sprite, fileName);
                // The name in the tag must equal the one given to AddSprite, because the atlas
                // enters the sprite in the rich-text asset under it.
                ReplaceAll(*result, match, "<sprite=\"EmojiNotice\" name=\"" + fileName + "\">");
            }
        };
        // Returns after the answer callback has run, so downloads do not overlap and the text is
        // complete when the loop ends.
        co_await DoDownloadFile(url, std::move(answer));
    }
    co_await engine::NextFrame{};
    UIRuntimeAtlas* hook = HookWithAtlas();
    if (!hook) co_return;
    hook->Atlas()->Build();
    co_await engine::NextFrame{};
    if ((hook = HookWithAtlas()) && hook->useSpriteAsset && hook->spriteAsset) hook->spriteAsset->UpdateLookupTables();
    if (onCompelete) onCompelete(*result, *replaced);
}

// Answers through the callback, when one is given: true with the bytes, or false with null when
// there is no server or the download reports an error.
engine::Routine TextImageDownloaderHelper::DoDownloadFile(std::string url, FileCallback onCompelete) {
    std::vector<std::string> bases;
    std::string file;
    if (Tovrel::Util::IsAbsoluteHttpPath(url)) {
        // An absolute address becomes the sole base and leaves the file part empty.
        bases.push_back(url);
    } else {
        // A relative address is joined to the located group and requested from the configured
        // servers.
        bases = KrelGame::StartUp::VersionLocationAndUpdate::webServerUrls;
        file = KrelGame::StartUp::VersionLocationAndUpdate::GetLocatedGroup() + url;
    }
    if (bases.empty()) {
        engine::Log::Warning("[DoDownloadFile]no web server to download " + url + " from");
        if (onCompelete) onCompelete(false, nullptr);
        co_return;
    }
    KrelGame::Network::HttpDownloader downloader(bases);
    co_await downloader.Download(file, 10);
    if (downloader.error().empty()) {
        // The pointer leads into the local downloader, so the callback has to use or copy the
        // bytes before it returns.
        if (onCompelete) onCompelete(true, &downloader.bytes());
    } else {
        engine::Log::Warning("[DoDownloadFile]" + downloader.error());
        if (onCompelete) onCompelete(false, nullptr);
    }
}

void TextImageDownloaderHelper::ReplaceTexture(engine::GameObject* obj, std::function<void()> cb) {
    // Holds a Ref and not the raw pointer, because the object may be destroyed during the frame
    // that the routine waits.
    StartCoroutine(ReplaceTextureRoutine(engine::Ref<engine::GameObject>(obj), std::move(cb)));
}

engine::Routine TextImageDownloaderHelper::ReplaceTextureRoutine(engine::Ref<engine::GameObject> obj,
                                                                 std::function<void()> cb) {
    co_await engine::NextFrame{};
    if (engine::GameObject* go = obj.Get()) {
        for (engine::RichSubMesh* sub : go->GetComponentsInChildren<engine::RichSubMesh>(true)) {
            // Sub-meshes without a sprite asset keep the texture they have.
            if (!sub->spriteAsset()) continue;
            UIRuntimeAtlas* hook = HookWithAtlas();
            if (!hook) continue;
            const auto& page = hook->Atlas()->MainTexture();
            // The page goes to the material and to the canvas renderer, so both refer to the same
            // texture.
            if (sub->sharedMaterial()) sub->sharedMaterial()->mainTexture = page;
            sub->SetCanvasRendererTexture(page);
        }
    }
    co_await engine::NextFrame{};
    // Runs even when the object has gone in the meantime.
    if (cb) cb();
}

void RegisterTextImageDownloaderHelper() {
    if (engine::ComponentRegistry::Instance().Find("TextImageDownloaderHelper")) return;
    engine::RegisterComponentFields<TextImageDownloaderHelper>(
        "TextImageDownloaderHelper", [](auto& field, auto& c) { field("patternImage", c.patternImage); });
}
