/*
 * Ties the effect components to the names and fields they are stored under. For four of them a
 * small lambda pairs field names with members; AreaEffectConfigObj has its own reader and writer,
 * as its list holds records that may be null and that refer to an animator. ReadConfig and the
 * writer use the same keys, so a key changed on one side must change on the other.
 */
#include "client/scene/Effects/SceneEffectComponents.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "client/scene/Effects/AreaEffectConfigObj.h"
#include "client/scene/Effects/EnvLightingUpdater.h"
#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/scene/Effects/HideOcclusionCtrl.h"
#include "client/scene/Effects/ModelFade.h"
#include "engine/animation/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace {

// One effect record: {"m_Name": "", "m_EffectAnimator": {"ref": id}, "m_StartDelayTime": 0, "m_StartParam": "Start",
// "m_StopDelayTime": 0, "m_StopParam": "Stop"}; null for a missing entry.
std::shared_ptr<AreaEffectConfig> ReadConfig(const engine::FieldReader& f, const nlohmann::json& e) {
    if (e.is_null()) return nullptr;
    if (!e.is_object()) f.Fail("m_Configs", "an entry is not a record");
    auto c = std::make_shared<AreaEffectConfig>();
    auto text = [&](const char* key, std::string& out) {
        // An absent key leaves the default from AreaEffectConfig in place; a key that is present
        // with null is not a text and goes to Fail.
        if (auto it = e.find(key); it != e.end()) {
            if (!it->is_string()) f.Fail("m_Configs", std::string(key) + " is not a text");
            out = it->get<std::string>();
        }
    };
    auto number = [&](const char* key, float& out) {
        if (auto it = e.find(key); it != e.end()) {
            if (!it->is_number()) f.Fail("m_Configs", std::string(key) + " is not a number");
            out = it->get<float>();
        }
    };
    text("m_Name", c->m_Name);
    text("m_StartParam", c->m_StartParam);
    text("m_StopParam", c->m_StopParam);
    number("m_StartDelayTime", c->m_StartDelayTime);
    number("m_StopDelayTime", c->m_StopDelayTime);
    if (auto it = e.find("m_EffectAnimator"); it != e.end()) {
        engine::Object* o = f.ResolveRaw("m_Configs", *it);
        auto* animator = dynamic_cast<engine::Animator*>(o);
        // A reference that resolves to nothing is accepted and leaves the animator empty; only an
        // object of another type goes to Fail.
        if (o && !animator) f.Fail("m_Configs", "m_EffectAnimator is not an animator");
        c->m_EffectAnimator = animator;
    }
    return c;
}

void RegisterAreaEffectConfigObj() {
    engine::RegisterComponent<AreaEffectConfigObj>(
        "AreaEffectConfigObj",
        [](AreaEffectConfigObj& obj, const engine::FieldReader& f) {
            const nlohmann::json* raw = f.Raw("m_Configs");
            // Without the field the present list stays, a null empties it, and an array replaces
            // it as a whole.
            if (!raw) return;
            if (raw->is_null()) {
                obj.m_Configs.clear();
                return;
            }
            if (!raw->is_array()) f.Fail("m_Configs", "is not a list");
            // Built aside first, so m_Configs is replaced only after the last entry has been read.
            std::vector<std::shared_ptr<AreaEffectConfig>> list;
            for (const nlohmann::json& e : *raw) list.push_back(ReadConfig(f, e));
            obj.m_Configs = std::move(list);
        },
        [](const AreaEffectConfigObj& obj, engine::FieldWriter& f) {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& c : obj.m_Configs) {
                if (!c) {
                    // Keeps the place of an empty entry: a list of A, null, B comes back with B
                    // still third.
                    list.push_back(nullptr);
                    continue;
                }
                // The braces make an object, not an array, because every inner pair begins with a
                // string.
                nlohmann::json e = {{"m_Name", c->m_Name},
                                    {"m_StartDelayTime", c->m_StartDelayTime},
                                    {"m_StartParam", c->m_StartParam},
                                    {"m_StopDelayTime", c->m_StopDelayTime},
                                    {"m_StopParam", c->m_StopParam}};
                // The subscript adds the key to the record as null, and EncodeRaw is given that
                // slot to fill.
                f.EncodeRaw(c->m_EffectAnimator.Get(), e["m_EffectAnimator"]);
                list.push_back(std::move(e));
            }
            f.Raw("m_Configs") = std::move(list);
        });
}

}  // namespace

void RegisterSceneEffectComponents() {
    // Later calls return at once, so the registrations below run a single time.
    static bool done = false;
    if (done) return;
    done = true;
    // blackMaterial is not among the fields, so a loaded fade has no overlay until SetMaterial is
    // called; a loaded aniTime above 0 still runs down in Update.
    engine::RegisterComponentFields<ModelFade>("ModelFade", [](auto& field, auto& c) {
        field("filter", c.filter);
        field("curTime", c.curTime);
        field("aniTime", c.aniTime);
        field("startAlpha", c.startAlpha);
        field("offsetAlpha", c.offsetAlpha);
        field("isAutoDestroy", c.isAutoDestroy);
    });
    // actorRoot is looked up in OnEnable and is not stored.
    engine::RegisterComponentFields<HideOcclusionCtrl>("HideOcclusionCtrl",
                                                       [](auto& field, auto& c) { field("DitherAlpha", c.DitherAlpha); });
    engine::RegisterComponentFields<EnvLightingUpdater>("EnvLightingUpdater", [](auto& field, auto& c) {
        field("AmbientColor", c.AmbientColor);
        field("ResetWhenDisable", c.ResetWhenDisable);
    });
    RegisterAreaEffectConfigObj();
    engine::RegisterComponentFields<GameTownShaderControl>("GameTownShaderControl",
                                                           [](auto& field, auto& c) { field("hologramMat", c.hologramMat); });
}
