/*
 * Registers the client's feature types, component and blur programs, then turns a JSON text
 * resource into the renderer asset handed to the pipeline. When Install fails, the pipeline keeps
 * whatever asset it had, while the types stay registered.
 */
#include "client/scene/Rendering/RendererFeatures/ClientRenderer.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorController.h"
#include "client/scene/Rendering/RendererFeatures/CopyColor/CopyColorRendererFeature.h"
#include "client/scene/Rendering/RendererFeatures/CustomRendererFeature.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/RapidBlurPrograms.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/render/RenderPipeline.h"

void ClientRenderer::RegisterFeatureTypes() {
    CustomRendererFeature::RegisterType();
    RplSnapshot::SnapshotFeature::RegisterType();
    CopyColorRendererFeature::RegisterType();
    CopyColorController::RegisterComponent();
    RplSnapshot::RapidBlurPrograms::Register();
    CharacterShadowRendererFeature::Register();
}

bool ClientRenderer::Install(const std::string& path) {
    // Comes before the load so that the types are known by the time the pipeline gets a record
    // that lists them.
    RegisterFeatureTypes();
    auto* text = engine::Resources::Load<engine::TextAsset>(path);
    if (!text) {
        engine::Log::Warning("[ClientRenderer]no renderer asset " + path + ", the client's render features are off");
        return false;
    }
    // With exceptions turned off, broken text gives a discarded value. That is not an object
    // either, so the one test below catches bad syntax as well as a top-level array or number.
    nlohmann::json record = nlohmann::json::parse(text->text(), nullptr, false);
    if (!record.is_object()) {
        engine::Log::Error("[ClientRenderer]the renderer asset " + path + " is not a JSON object");
        return false;
    }
    auto asset = std::make_shared<engine::RendererAsset>(std::move(record));
    asset->SetName(path);
    engine::RenderPipeline::Instance().SetRendererAsset(std::move(asset));
    return true;
}
