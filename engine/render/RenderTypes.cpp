/*
 * Describes Light and Volume to the component registry so that templates can fill their fields,
 * then installs the render pipeline. A namespace-level constant triggers this during static
 * initialization, and explicit calls may repeat it because a static flag guards the registrations.
 * Light fields pass through getters and setters, while a volume's plain members are read in place
 * and its profile record goes to VolumeProfile::Read.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Light.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Volume.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

void RegisterRenderTypes() {
    static const bool once = [] {
        RegisterComponent<Light>(
            "Light",
            [](Light& l, const FieldReader& f) {
                // Each local starts from the light's current value, so when Read leaves it alone
                // the setter puts the same value back.
                LightType type = l.type();
                f.Read("type", type);
                l.SetType(type);
                Color c = l.color();
                f.Read("color", c);
                l.SetColor(c);
                float v = l.intensity();
                f.Read("intensity", v);
                l.SetIntensity(v);
                // The shared local must be reloaded before each read; otherwise an intensity of 2
                // could carry over into bounceIntensity.
                v = l.bounceIntensity();
                f.Read("bounceIntensity", v);
                l.SetBounceIntensity(v);
                v = l.range();
                f.Read("range", v);
                l.SetRange(v);
                v = l.spotAngle();
                f.Read("spotAngle", v);
                l.SetSpotAngle(v);
                int32_t mask = l.cullingMask();
                f.Read("cullingMask", mask);
                l.SetCullingMask(mask);
                v = l.shadowStrength();
                f.Read("shadowStrength", v);
                l.SetShadowStrength(v);
            },
            [](const Light& l, FieldWriter& f) {
                f.Write("type", l.type());
                f.Write("color", l.color());
                f.Write("intensity", l.intensity());
                f.Write("bounceIntensity", l.bounceIntensity());
                f.Write("range", l.range());
                f.Write("spotAngle", l.spotAngle());
                f.Write("cullingMask", int32_t(l.cullingMask()));
                f.Write("shadowStrength", l.shadowStrength());
            });
        // Copies share the profile (see Volume::CloneInto); templates give it as a record.
        RegisterComponent<Volume>("Volume", [](Volume& v, const FieldReader& f) {
            f.Read("isGlobal", v.isGlobal);
            f.Read("priority", v.priority);
            f.Read("weight", v.weight);
            // Without this key sharedProfile stays as it was; if that is null,
            // VolumeManager::Update passes the volume over.
            if (const nlohmann::json* p = f.Raw("profile")) v.profile()->Read(*p);
        });
        return true;
    }();
    (void)once;
    // Outside the guard, so it is reached on every call.
    RenderPipeline::EnsureInstalled();
}

namespace {
// Any program that links the pipeline's types can read templates holding them.
const bool kRenderTypesRegistered = (RegisterRenderTypes(), true);
}  // namespace

}  // namespace engine
