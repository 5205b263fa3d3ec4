#pragma once
// The manager registry under string keys and the way to the command
// controller. Main thread only; the registry takes no lock.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "client/script/Framework/Interfaces/CommandType.h"
#include "client/script/Framework/Interfaces/IController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A key holds an object of another type than the one asked for.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Facade {
public:
    virtual ~Facade() = default;

    virtual void InitFramework();
    virtual void RegisterCommand(const std::string& commandName, const CommandType& commandType);
    virtual void RemoveCommand(const std::string& commandName);
    virtual bool HasCommand(const std::string& commandName);

    void RegisterMultiCommand(const CommandType& commandType, const std::vector<std::string>& commandNames);
    void RemoveMultiCommand(const std::vector<std::string>& commandNames);
    void SendMessageCommand(const std::string& message, std::any body);

    // Registers `obj` unless the key is taken.
    void AddManager(const std::string& typeName, engine::Object* obj);
    // The registered manager; else an existing T of the loaded scenes, moved
    // under the root object; else a new T on the root object.
    template <class T>
    T* AddManager(const std::string& typeName) {
        if (engine::Object* registered = Registered(typeName)) return Cast<T>(registered, typeName);
        engine::GameObject* root = AppGameManagerChecked();
        T* component = engine::FindObjectOfType<T>();
        if (component) {
            engine::GameObject* go = component->gameObject();
            if (go != root && !root->transform()->IsChildOf(go->transform()))
                go->transform()->SetParent(root->transform());
        } else {
            component = root->AddComponent<T>();
            if (!component) throw std::runtime_error("[Facade]could not add manager " + typeName);
        }
        m_Managers()[typeName] = component;
        ++registryVersion_;
        return component;
    }
    // Null when the key is not registered (or its object is gone).
    template <class T>
    T* GetManager(const std::string& typeName) {
        engine::Object* registered = Registered(typeName);
        return registered ? Cast<T>(registered, typeName) : nullptr;
    }
    void RemoveManager(const std::string& typeName);
    // Moves on every change of the registry, so that hot callers can keep a looked-up manager.
    static uint64_t RegistryVersion() { return registryVersion_; }

    // The root object "GameManager", looked up by name while not cached.
    engine::GameObject* AppGameManager();

    IController* controller() const { return m_controller; }

    // Drops the registry, the cached root, the controller's maps and the
    // facade singleton (tests).
    static void ResetForTests();

protected:
    Facade() = default;
    IController* m_controller = nullptr;

private:
    template <class T>
    static T* Cast(engine::Object* obj, const std::string& typeName) {
        if (T* t = dynamic_cast<T*>(obj)) return t;
        throw InvalidCastError("[Facade]manager " + typeName + " is not a " + typeid(T).name());
    }
    // A destroyed manager counts as not registered, so that it can be added again.
    static engine::Object* Registered(const std::string& typeName);
    engine::GameObject* AppGameManagerChecked();

    static std::unordered_map<std::string, engine::Ref<engine::Object>>& m_Managers();
    static inline engine::Ref<engine::GameObject> m_GameManager;
    static inline uint64_t registryVersion_ = 0;
};
