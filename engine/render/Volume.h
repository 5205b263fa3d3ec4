#pragma once
// Volumes carry profiles of settings; each settings type is registered by
// name (the client adds its own). A camera's volume stack holds one copy of
// every registered type: each parameter comes from the highest-priority active
// global volume whose profile overrides it, else it keeps its default.
//
// Only global volumes count, and any weight above 0 counts fully. Among equal
// priorities the volume made first wins.
//
// Profile record (template field "profile", or a content record):
//   {"CharacterShadowSettings": {"active": true, "ShadowRadius": {"override": true, "value": 3}}}
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;
    bool overrideState = false;
    virtual void CopyValue(const VolumeParameterBase& from) = 0;
    // Reads {"override": bool, "value": ...}; false when the value does not fit.
    virtual bool Read(const nlohmann::json& j) = 0;
};

template <class T>
class VolumeParameter : public VolumeParameterBase {
public:
    VolumeParameter() = default;
    explicit VolumeParameter(T v, bool overridden = false) : value(std::move(v)) { overrideState = overridden; }
    T value{};
    void Override(T v) {
        overrideState = true;
        value = std::move(v);
    }
    void CopyValue(const VolumeParameterBase& from) override {
        value = static_cast<const VolumeParameter<T>&>(from).value;
    }
    bool Read(const nlohmann::json& j) override {
        if (!j.is_object()) return false;
        if (auto o = j.find("override"); o != j.end() && o->is_boolean()) overrideState = o->get<bool>();
        auto v = j.find("value");
        if (v == j.end()) return true;
        try {
            value = v->get<T>();
        } catch (const nlohmann::json::exception&) {
            return false;
        }
        return true;
    }
};

// A float kept within a range.
class ClampedFloatParameter : public VolumeParameter<float> {
public:
    ClampedFloatParameter(float v, float lo, float hi) : VolumeParameter<float>(v), min(lo), max(hi) {}
    float min, max;
    bool Read(const nlohmann::json& j) override {
        bool ok = VolumeParameter<float>::Read(j);
        value = value < min ? min : (value > max ? max : value);
        return ok;
    }
};

// A settings type: parameters registered by name in declaration order.
class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;
    bool active = true;
    const std::string& typeName() const { return typeName_; }
    const std::vector<std::pair<std::string, VolumeParameterBase*>>& parameters() const { return params_; }
    VolumeParameterBase* Find(std::string_view name) const;

protected:
    void AddParameter(std::string name, VolumeParameterBase& p) { params_.emplace_back(std::move(name), &p); }

private:
    friend class VolumeManager;
    std::string typeName_;
    std::vector<std::pair<std::string, VolumeParameterBase*>> params_;
};

class VolumeProfile {
public:
    // Adds (or answers) the settings of type T.
    template <class T>
    T* Add() {
        if (T* t = Get<T>()) return t;
        auto made = std::unique_ptr<VolumeComponent>(MakeNamed(typeid(T)));
        if (!made) return nullptr;
        T* t = static_cast<T*>(made.get());
        components_.push_back(std::move(made));
        return t;
    }
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    VolumeComponent* Get(std::string_view typeName) const;
    // Adds settings of a registered type by name (null for an unknown one).
    VolumeComponent* Add(std::string_view typeName);
    const std::vector<std::unique_ptr<VolumeComponent>>& components() const { return components_; }
    // Reads the record above; unknown types and bad values are logged and skipped.
    void Read(const nlohmann::json& record);

private:
    static VolumeComponent* MakeNamed(std::type_index type);
    std::vector<std::unique_ptr<VolumeComponent>> components_;
};

class Volume : public Behaviour {
public:
    Volume();
    ~Volume() override;
    bool isGlobal = true;
    float priority = 0;
    float weight = 1;
    std::shared_ptr<VolumeProfile> sharedProfile;
    // Made when missing.
    VolumeProfile* profile();
    static const std::vector<Volume*>& All();
};

// One copy of every registered type, evaluated for a camera.
class VolumeStack {
public:
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    VolumeComponent* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<VolumeComponent>>& components() const { return components_; }

private:
    friend class VolumeManager;
    std::vector<std::unique_ptr<VolumeComponent>> components_;
};

class VolumeManager {
public:
    template <class T>
    static void Register(std::string name) {
        RegisterType(std::move(name), typeid(T), [] { return static_cast<VolumeComponent*>(new T()); });
    }
    static void RegisterType(std::string name, std::type_index type, std::function<VolumeComponent*()> make);
    static VolumeComponent* Make(std::string_view name);
    static VolumeComponent* Make(std::type_index type);
    static std::vector<std::string> typeNames();
    // A stack with a copy of every registered type, made once per caller.
    static std::unique_ptr<VolumeStack> CreateStack();
    // Brings a stack up to date from the volumes now active.
    static void Update(VolumeStack& stack);
};

}  // namespace engine
