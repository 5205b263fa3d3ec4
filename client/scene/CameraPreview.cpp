#include "client/scene/CameraPreview.h"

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
    if (auto* image = GetComponent<engine::RawImage>()) image->SetTexture(renderTexture);
}

void CameraPreview::OnDestroy() {
    // A preview target is large: give it up with the preview, also when the camera lives on.
    if (!renderTexture) return;
    if (ObjectCamera && ObjectCamera->targetTexture() == renderTexture) ObjectCamera->SetTargetTexture(nullptr);
    if (auto* image = GetComponent<engine::RawImage>(); image && image->texture() == renderTexture)
        image->SetTexture(nullptr);
    renderTexture->Release();
    renderTexture.reset();
}
