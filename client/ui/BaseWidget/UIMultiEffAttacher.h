#pragma once
// Several independent effect groups (nodes), each one template under its own parents, played or stopped by node
// and index; nodes without InitOnAwake make their copies at their first play.
#include <memory>
#include <optional>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class UIMultiEffAttacher : public engine::Behaviour {
public:
    class Node {
    public:
        engine::Ref<engine::GameObject> _prefab;
        bool ChangeEffTransform = false;
        engine::Vector3 EffectPos;
        engine::Vector3 EffectScale{1, 1, 1};
        bool GameObjectCtrl = false;
        bool InitOnAwake = true;
        bool _beginStop = false;
        std::vector<engine::Ref<engine::GameObject>> EffectParents;
        // Missing until the node is first initialised.
        std::optional<std::vector<engine::Ref<engine::ParticleSystem>>> _particles;
        std::optional<std::vector<engine::Ref<engine::GameObject>>> _gameObjects;
        bool _isInited = false;
        float stencil = 0;
        float stencilComp = 0;

        void Play(int index);
        void Stop(int index);
        void PlayAll();
        void StopAll();
        void Refill();
        void Init();
        void Clear();
        void _TryInit();
        void SetStencilInfo(float stencilValue, float comp);
    };

    std::vector<std::shared_ptr<Node>> Nodes;
    float stencil = 0;
    float stencilComp = 0;

    void Play(bool play, int nodeIndex, int effectIndex);
    void PlayAll(bool play, int nodeIndex);

    void Awake() override;
    void OnDestroy() override;

private:
    Node* NodeAt(int index) const;
};

// Registers the attacher for templates (once).
void RegisterUIMultiEffAttacher();
