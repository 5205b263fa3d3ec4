#pragma once
// Typed shader values applied to a renderer (and optionally the renderers
// below it) through one material property block shared by every component of
// this kind, so that the materials themselves stay shared. Entries come from
// the scene (PropertyLst) and from the scripts (SetProperty); nothing reaches
// the renderers before a refresh or an enable.
#include <string>
#include <unordered_map>
#include <vector>

#include "client/scene/Rendering/Utilities/PropertyData.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Renderers.h"

class MatPropertyBlock : public engine::Behaviour {
public:
    // The scripts' entries by key, in insertion order.
    class PropertyDic {
    public:
        PropertyData& GetOrAdd(const std::string& key);
        bool Remove(const std::string& key);
        void Clear();
        const std::vector<PropertyData>& entries() const { return entries_; }
        const PropertyData* Find(const std::string& key) const;
        size_t size() const { return entries_.size(); }

    private:
        std::vector<PropertyData> entries_;
        std::unordered_map<std::string, size_t> index_;
    };

    std::vector<PropertyData> PropertyLst;
    PropertyDic _propertyDic;
    bool isSkinMesh = false;
    bool isInChildren = false;
    bool includeInactive = false;
    int32_t sortingOrder = 0;
    engine::Ref<engine::Renderer> _renderer;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Create or update the entry of that key; applied at the next refresh.
    void SetProperty(const std::string& key, engine::Color value);
    void SetProperty(const std::string& key, float value);
    void SetProperty(const std::string& key, int32_t value);
    void SetProperty(const std::string& key, engine::Vector4 value);
    void RemoveProperty(const std::string& key);
    void RemoveAllProperty();
    // Reset, then apply.
    void RefreshProperty();
    // Reset only.
    void ClearProperty();

    static engine::MaterialPropertyBlock& GetMaterialPropertyBlock();

private:
    engine::Renderer* OwnRenderer();
    void Apply();
    template <class R>
    void ApplyBelow(engine::Renderer* own);
    void ApplyTo(engine::Renderer* renderer);
    void Reset();
    void ResetOne(engine::Renderer* renderer);
};
