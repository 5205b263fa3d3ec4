#pragma once
// Shows what a camera sees in the raw interface image on this object, through
// a render texture of its own.
#include <memory>
#include <vector>

#include "engine/content/RenderTexture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

class CameraPreview : public engine::Behaviour {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    engine::Ref<engine::Camera> ObjectCamera;
    std::shared_ptr<engine::RenderTexture> renderTexture;

    void Start() override;
    void OnDestroy() override;

    // A missing camera is ignored.
    void SetCamera(engine::Camera* camera);

private:
    void Show();
    // Every camera pointed at the texture: any still drawing into it lets go when the preview goes.
    std::vector<engine::Ref<engine::Camera>> targeted_;
};
