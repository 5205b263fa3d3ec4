/*
 * Gives the component registry a reader and a writer for the virtual camera, the mixing camera and
 * the brain. The mixer's pair runs the plain camera's pair first and then handles its weights.
 * Registration happens while the program's statics are set up, and the camera constructor asks for
 * it again, so it has to tolerate repeated calls.
 */
#include "engine/vcam/VcamTypes.h"

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/MixingCamera.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {
namespace {

void ReadVirtualCamera(VirtualCamera& c, const FieldReader& f) {
    // Starts from the camera's own value, so whatever Read leaves untouched is set back unchanged;
    // the lens below works the same way.
    int32_t priority = c.priority();
    f.Read("priority", priority);
    c.SetPriority(priority);
    LensSettings lens = c.lens();
    f.Read("fieldOfView", lens.fieldOfView);
    f.Read("orthographicSize", lens.orthographicSize);
    f.Read("nearClipPlane", lens.nearClipPlane);
    f.Read("farClipPlane", lens.farClipPlane);
    c.SetLens(lens);
}

void WriteVirtualCamera(const VirtualCamera& c, FieldWriter& f) {
    f.Write("priority", int32_t(c.priority()));
    f.Write("fieldOfView", c.lens().fieldOfView);
    f.Write("orthographicSize", c.lens().orthographicSize);
    f.Write("nearClipPlane", c.lens().nearClipPlane);
    f.Write("farClipPlane", c.lens().farClipPlane);
}

}  // namespace

void RegisterVcamTypes() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a camera constructed during registration comes back here and
    // returns at once.
    done = true;
    RegisterComponent<VirtualCamera>("VirtualCamera", FieldReadFn<VirtualCamera>(ReadVirtualCamera),
                                     FieldWriteFn<VirtualCamera>(WriteVirtualCamera));
    RegisterComponent<MixingCamera>(
        "MixingCamera",
        [](MixingCamera& c, const FieldReader& f) {
            ReadVirtualCamera(c, f);
            if (!f.Has("weights")) return;
            std::vector<float> w;
            f.Read("weights", w);
            if (w.size() > size_t(MixingCamera::kMaxChildren)) f.Fail("weights", "expected at most 8 weights");
            // A short list changes just the first weights: {0.5, 0} sets children 0 and 1, and 2
            // to 7 keep theirs.
            for (size_t i = 0; i < w.size(); ++i) c.SetWeight(int(i), w[i]);
        },
        [](const MixingCamera& c, FieldWriter& f) {
            WriteVirtualCamera(c, f);
            // Writes all eight weights whatever the number of children, which the reader's limit
            // accepts.
            f.Write("weights", std::vector<float>(c.weights().begin(), c.weights().end()));
        });
    RegisterComponent<CameraBrain>(
        "CameraBrain",
        [](CameraBrain& c, const FieldReader& f) {
            CameraBlendStyle blend = c.defaultBlend();
            f.Read("defaultBlend", blend);
            if (blend != CameraBlendStyle::Cut) f.Fail("defaultBlend", "the only blend is 0 (cut)");
            c.SetDefaultBlend(blend);
        },
        [](const CameraBrain& c, FieldWriter& f) { f.Write("defaultBlend", c.defaultBlend()); });
}

namespace {
// Any program that links the virtual cameras can read templates holding them.
const bool kVcamTypesRegistered = (RegisterVcamTypes(), true);
}  // namespace

}  // namespace engine
