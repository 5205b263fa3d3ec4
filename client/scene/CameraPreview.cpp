#include "client/scene/CameraPreview.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

void CameraPreview::Start() {
    renderTexture = std::make_shared<engine::RenderTexture>(kWidth, kHeight, 0);
    renderTexture->SetName("CameraPreview");
    renderTexture->SetFilterMode(engine::FilterMode::Point);
    if (ObjectCamera) Show();
}

void CameraPreview::SetCamera(engine::Camera* camera) {
    if (!camera) return;
    ObjectCamera = camera;
    // Before start there is no texture yet: start shows it.
    if (renderTexture) Show();
}

void CameraPreview::Show() {
    ObjectCamera->SetTargetTexture(renderTexture);
    std::erase_if(targeted_, [](const engine::Ref<engine::Camera>& c) { return !c; });
    if (std::find(targeted_.begin(), targeted_.end(), ObjectCamera) == targeted_.end()) targeted_.push_back(ObjectCamera);
    if (auto* image = GetComponent<engine::RawImage>()) image->SetTexture(renderTexture);
}

void CameraPreview::OnDestroy() {
    // A preview target is large: give it up with the preview, also when the camera lives on.
    if (!renderTexture) return;
    for (const auto& cam : targeted_)
        if (cam && cam->targetTexture() == renderTexture) cam->SetTargetTexture(nullptr);
    targeted_.clear();
    if (auto* image = GetComponent<engine::RawImage>(); image && image->texture() == renderTexture)
        image->SetTexture(nullptr);
    renderTexture->Release();
    renderTexture.reset();
}
