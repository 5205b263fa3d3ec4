#pragma once
// A shader: its passes (each with a tag that draws ask for) and its render
// queue. Shaders are found by name in one registry: those made in code, the
// engine's own (blit, core blit, sampling) and content records that name
// themselves.
//
// Record: {"name": "Krel/Lit", "queue": 2000, "passes": ["KrelForward", "CharacterShadowCaster"]}
// (every key optional; a pass may also be {"tag": "..."}; without a name the
// record is kept but not registered).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"

namespace engine {

struct ShaderPass {
    int index = 0;
    std::string tag;
    int tagId = 0;  // the tag interned as a property id
};

class Shader : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Shader;
    // Render queues.
    static constexpr int kQueueBackground = 1000, kQueueGeometry = 2000, kQueueAlphaTest = 2450,
                         kQueueGeometryLast = 2500, kQueueTransparent = 3000, kQueueOverlay = 4000;
    // The engine's own shaders.
    static constexpr const char* kBlitName = "Krel/Internal/Blit";
    static constexpr const char* kCoreBlitName = "Krel/Internal/CoreBlit";
    static constexpr const char* kSamplingName = "Krel/Internal/Sampling";

    Shader();
    explicit Shader(nlohmann::json record);
    ~Shader() override;
    int classId() const override { return kClassId; }

    // Made and registered under `name` (replacing one of that name).
    static std::shared_ptr<Shader> Create(std::string name, std::vector<std::string> passTags,
                                          int queue = kQueueGeometry);
    // The registered shader of that name, or null.
    static Shader* Find(std::string_view name);
    static std::shared_ptr<Shader> BuiltinBlit();
    static std::shared_ptr<Shader> BuiltinCoreBlit();
    static std::shared_ptr<Shader> BuiltinSampling();
    // Bumped whenever a name gets another shader (materials re-look-up then).
    static uint64_t registryVersion();
    static int TagToID(std::string_view tag);

    int renderQueue() const { return queue_; }
    void SetRenderQueue(int q) { queue_ = q; }
    const std::vector<ShaderPass>& passes() const { return passes_; }
    int passCount() const { return int(passes_.size()); }
    // Index of the first pass with that tag, or -1.
    int FindPassTagValue(std::string_view tag) const { return FindPassByTagId(TagToID(tag)); }
    int FindPassByTagId(int tagId) const {
        for (const ShaderPass& p : passes_)
            if (p.tagId == tagId) return p.index;
        return -1;
    }
    void AddPass(std::string tag);

private:
    void Register();
    std::vector<ShaderPass> passes_;
    int queue_ = kQueueGeometry;
    bool registered_ = false;
};

}  // namespace engine
