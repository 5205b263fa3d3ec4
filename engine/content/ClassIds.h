#pragma once
// Engine class ids of the asset types; bundles and asset dictionaries store these numbers.
namespace engine::ClassId {
constexpr int Object = 0;
constexpr int GameObject = 1;  // object templates
constexpr int Material = 21;
constexpr int Texture = 27;
constexpr int Texture2D = 28;
constexpr int Mesh = 43;
constexpr int Skybox = 45;
constexpr int Shader = 48;
constexpr int TextAsset = 49;
constexpr int AnimationClip = 74;
constexpr int AudioClip = 83;
constexpr int RenderTexture = 84;
constexpr int CustomRenderTexture = 86;
constexpr int Cubemap = 89;
constexpr int Avatar = 90;
constexpr int RuntimeAnimatorController = 93;
constexpr int Texture3D = 117;
constexpr int Font = 128;
constexpr int ShaderVariantCollection = 200;
constexpr int WebCamTexture = 158;
constexpr int SparseTexture = 171;
constexpr int Sprite = 213;
constexpr int AnimatorOverrideController = 221;
constexpr int AudioMixer = 240;
constexpr int AvatarMask = 319;
constexpr int VideoClip = 329;
constexpr int SceneAsset = 1032;
// The rich-text package's assets (numbers of our own, outside the engine's range).
constexpr int RichSpriteAsset = 20001;
constexpr int RichFontAsset = 20002;
constexpr int RichColorGradient = 20003;
}  // namespace engine::ClassId
