#pragma once
// Turns image tags in rich text ("<image>" URL "</image>") into inline sprites: each tag first becomes a
// placeholder sprite tag; the pictures are downloaded, packed into the hook atlas and the text handed back with
// sprite tags naming them. Downloaded pictures are untrusted: oversized ones are refused and keep the placeholder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class TextImageDownloaderHelper : public engine::Behaviour {
public:
    using InitCallback = std::function<void(const std::string& text, bool found)>;
    using CompleteCallback = std::function<void(const std::string& text, bool replaced)>;
    using FileCallback = std::function<void(bool ok, const std::vector<uint8_t>* bytes)>;

    std::string patternImage = "<image>[^<>]*</image>";
    static inline const std::string stringBlank = "<sprite=\"EmojiNotice\" name=\"blank\",url=";
    static inline const std::string patternBlank = stringBlank + "[^<>]*>";

    // Pictures larger than these count as not decodable.
    static constexpr size_t kMaxPictureBytes = 8u << 20;
    static constexpr int kMaxPictureSide = 2048;

    void InitStringAndDownloadImage(const std::string& source, InitCallback init_callback,
                                    CompleteCallback compelete_callback);
    static std::pair<std::string, bool> InitString(const std::string& source);
    void ClearAtlas();
    void ReplaceTexture(engine::GameObject* obj, std::function<void()> cb);

    engine::Routine DownloadTextImage(std::string source, CompleteCallback onCompelete);
    engine::Routine DoDownloadFile(std::string url, FileCallback onCompelete);

    // The image tags and placeholder tags of a text, as (start, length) spans, left to right without overlap.
    static std::vector<std::pair<size_t, size_t>> FindImageTags(std::string_view text);
    static std::vector<std::pair<size_t, size_t>> FindBlankTags(std::string_view text);

private:
    engine::Routine ReplaceTextureRoutine(engine::Ref<engine::GameObject> obj, std::function<void()> cb);
};

void RegisterTextImageDownloaderHelper();
