/*
 * Registers the character components with the engine's field readers and writers, together with
 * the shadow renderer feature. RoleExpressionCtrl holds its expressions as records but stores them
 * as parallel lists, so Split turns the records into lists for both directions and ReadExpressions
 * joins them again by index.
 */
#include "client/actor/Actor/ActorComponents.h"

#include "client/actor/Actor/AudioCtrl.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Actor/RoleExpressionCtrl.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace {
using namespace KrelGame;

struct ExpressionLists {
    std::vector<int32_t> types;
    std::vector<engine::AssetHandle<engine::Texture2D>> mains, normals;
};

ExpressionLists Split(const RoleExpressionCtrl& c) {
    ExpressionLists l;
    for (const ExpressionData& e : c.expressions) {
        l.types.push_back(int32_t(e.expType));
        l.mains.push_back(e.mainTex);
        l.normals.push_back(e.normalTex);
    }
    return l;
}

// Expressions are kept as three lists read index by index ("expTypes", "mainTexs", "normalTexs"); the shortest
// decides how many there are.
void ReadExpressions(RoleExpressionCtrl& c, const engine::FieldReader& f) {
    // The lists start with what the component already holds, so a list that Read leaves alone
    // keeps its present values and still takes part in the count below.
    ExpressionLists l = Split(c);
    auto& [types, mains, normals] = l;
    f.Read("expTypes", types);
    f.Read("mainTexs", mains);
    f.Read("normalTexs", normals);
    // With 3 types, 2 main textures and 3 normals, n is 2: the third type and normal are dropped,
    // and that type's number is not checked.
    const size_t n = std::min({types.size(), mains.size(), normals.size()});
    std::vector<ExpressionData> list;
    for (size_t i = 0; i < n; ++i) {
        if (types[i] < 0 || types[i] >= int32_t(RoleExpressionType::Num)) f.Fail("expTypes", "is not an expression");
        list.push_back({RoleExpressionType(types[i]), mains[i], normals[i]});
    }
    c.expressions = std::move(list);
}

void WriteExpressions(const RoleExpressionCtrl& c, engine::FieldWriter& f) {
    ExpressionLists l = Split(c);
    auto& [types, mains, normals] = l;
    f.Write("expTypes", types);
    f.Write("mainTexs", mains);
    f.Write("normalTexs", normals);
}
}  // namespace

void RegisterActorComponents() {
    // Set before the registering starts, so a second call returns at once and nothing is
    // registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    CharacterShadowRendererFeature::Register();
    engine::RegisterComponentFields<QuorlActorCtrl>("QuorlActorCtrl", [](auto& field, auto& c) {
        field("EyeRowCol", c.EyeRowCol);
        field("MouthRowCol", c.MouthRowCol);
    });
    // Clips is the one field stored; the map from voice to clip is built from it by InitAudio.
    engine::RegisterComponentFields<AudioCtrl>("AudioCtrl", [](auto& field, auto& c) { field("Clips", c.Clips); });
    engine::RegisterComponent<RoleExpressionCtrl>(
        "RoleExpressionCtrl",
        [](RoleExpressionCtrl& c, const engine::FieldReader& f) {
            f.Read("faceRoot", c.faceRoot);
            ReadExpressions(c, f);
        },
        [](const RoleExpressionCtrl& c, engine::FieldWriter& f) {
            f.Write("faceRoot", c.faceRoot);
            WriteExpressions(c, f);
        });
}
