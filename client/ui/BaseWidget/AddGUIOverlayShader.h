#pragma once
// Gives the texts and images of a template the shared overlay material.
#include <memory>

#include "engine/content/Material.h"
#include "engine/core/Behaviour.h"

class AddGUIOverlayShader : public engine::Behaviour {
public:
    // "Material/MatOverlay" of the built-in resources, loaded on first use and kept; null (with the error) while
    // it is missing, and tried again on the next use.
    static std::shared_ptr<engine::Material> MatOverlay();

    // Leaves graphics whose own material is a "DefaultGray" one.
    bool NoChangeGray = false;

    void Awake() override;
    void Start() override;

    static void ResetForTests() { m_MatOverlay.reset(); }

private:
    static inline std::shared_ptr<engine::Material> m_MatOverlay;
};

// Registers the overlay component for templates (once).
void RegisterAddGUIOverlayShader();
