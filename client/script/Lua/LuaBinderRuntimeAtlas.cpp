/*
 * Gives Lua scripts access to sprites packed into an atlas while the game runs, to the component
 * that applies such an atlas to UI images, to inline images in text, and to a prefab list helper.
 * BindRuntimeAtlas fills the binding table once per call, and the lambdas it stores run later,
 * when a script touches a member. They convert between Lua-friendly values and native ones: enums
 * cross as numbers, sizes as float vectors, owning pointers as plain ones. Script callbacks are
 * wrapped in std::function objects that catch and log exceptions.
 */
#include "client/script/Lua/LuaBinderRuntimeAtlas.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/Other/UIPrefabHelper.h"
#include "client/ui/RuntimeAtlas/Atlas.h"
#include "client/ui/RuntimeAtlas/TextImageDownloaderHelper.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaTable.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using RuntimeAtlas::Atlas;

// Recovers shared ownership from the plain pointer a script passes. Going through
// weak_from_this().lock() gives an empty pointer for a sprite that no shared_ptr owns, where
// shared_from_this() would throw. The cast brings the locked pointer back to Sprite and passes an
// empty one through, so AddSprite can receive null for a null or unowned sprite.
std::shared_ptr<engine::Sprite> SharedSprite(engine::Sprite* s) {
    return s ? std::dynamic_pointer_cast<engine::Sprite>(s->weak_from_this().lock()) : nullptr;
}

}  // namespace

void BindRuntimeAtlas(engine::lua::LuaState& state) {
    // Registers only the link to the Texture base, with no members of its own.
    state.Module("KrelEngine").Class<engine::RenderTexture, engine::Texture>("RenderTexture");
    // Mat, RT and MainTexture have no setter, and their getters unwrap the owning pointer with
    // get(), so the getter itself passes on no ownership. PixelsPerUnit can be read and written
    // per atlas, while Capacity is read from the class and not from an object.
    state.Module("RuntimeAtlas")
        .Class<Atlas>("Atlas")
        .Factory([](int32_t w, int32_t h, int32_t padding, int32_t format) {
            // The format arrives as a number and is cast back to the enum. The atlas is created
            // under a shared_ptr, so the script side takes part in owning it.
            return std::make_shared<Atlas>(w, h, padding, engine::TextureFormat(format));
        })
        .Method("AddSprite",
                [](Atlas* a, engine::Sprite* s, std::optional<std::string> name) {
                    // A missing name selects the one-argument AddSprite, which leaves the naming
                    // to the atlas. An empty string still counts as a given name and goes to the
                    // two-argument form.
                    return name ? a->AddSprite(SharedSprite(s), *name) : a->AddSprite(SharedSprite(s));
                })
        .Method("GetSprite", [](Atlas* a, std::string name) { return a->GetSprite(name); })
        .Method("Clear", [](Atlas* a, bool resetRT) { a->Clear(resetRT); })
        .Method("Build", [](Atlas* a) { a->Build(); })
        .Method("Destroy", [](Atlas* a) { a->Destroy(); })
        .StaticProperty("Capacity", [] { return Atlas::Capacity; })
        .Property("PixelsPerUnit", [](Atlas* a) { return a->PixelsPerUnit; },
                  [](Atlas* a, float v) { a->PixelsPerUnit = v; })
        .Property("Mat", [](Atlas* a) { return a->Mat.get(); })
        .Property("RT", [](Atlas* a) { return a->RT().get(); })
        .Property("MainTexture", [](Atlas* a) { return a->MainTexture().get(); });

    // Size is stored in whole numbers but crosses as a float vector, and the setter cuts off the
    // fraction: (512.9, 256.2) is stored as 512 by 256. Format travels as its enum number in both
    // directions.
    state.Global()
        .Class<UIRuntimeAtlas, engine::Behaviour>("UIRuntimeAtlas")
        .Property("Size", [](UIRuntimeAtlas* a) { return engine::Vector2(float(a->Size.x), float(a->Size.y)); },
                  [](UIRuntimeAtlas* a, engine::Vector2 v) { a->Size = {int(v.x), int(v.y)}; })
        .Property("Format", [](UIRuntimeAtlas* a) { return int32_t(a->Format); },
                  [](UIRuntimeAtlas* a, int32_t f) { a->Format = engine::TextureFormat(f); })
        .Field("InitOnAwake", &UIRuntimeAtlas::InitOnAwake)
        .Field("ReplacePrefabSprites", &UIRuntimeAtlas::ReplacePrefabSprites)
        .Field("IncludeInactive", &UIRuntimeAtlas::IncludeInactive)
        .Field("HookOnEnable", &UIRuntimeAtlas::HookOnEnable)
        .Field("DisplayAtlas", &UIRuntimeAtlas::DisplayAtlas)
        .Field("ExceptNames", &UIRuntimeAtlas::ExceptNames)
        // The collections' own class is not offered to scripts: they see the
        // entries as behaviours, and only collections can be stored back.
        .Property(
            "Collections",
            [](UIRuntimeAtlas* a) {
                // Builds a new list on each read, in stored order. Adding to or removing from that
                // list leaves the component as it was until the script assigns the list back.
                std::vector<engine::Behaviour*> out;
                out.reserve(a->Collections.size());
                for (const auto& c : a->Collections) out.push_back(c.Get());
                return out;
            },
            [](UIRuntimeAtlas* a, std::vector<engine::Behaviour*> in) {
                std::vector<engine::Ref<UISpriteCollection>> set;
                set.reserve(in.size());
                // The cast gives null for a null entry or a behaviour of another type, and the
                // entry is kept as an empty reference. Three behaviours whose second is no
                // collection give three entries with the second empty, so the positions still
                // match the script's list.
                for (engine::Behaviour* b : in) set.emplace_back(dynamic_cast<UISpriteCollection*>(b));
                a->Collections = std::move(set);
            })
        .Field("useSpriteAsset", &UIRuntimeAtlas::useSpriteAsset)
        .Field("spriteAssetName", &UIRuntimeAtlas::spriteAssetName)
        .Property("spriteAssetMat", [](UIRuntimeAtlas* a) { return a->spriteAssetMat.Get(); })
        .Property("spriteAsset", [](UIRuntimeAtlas* a) { return a->spriteAsset.get(); })
        .Property("Atlas", [](UIRuntimeAtlas* a) { return a->SharedAtlas(); })
        .Method("Init", [](UIRuntimeAtlas* a) { a->Init(); })
        .Method("ReplaceAllImage", [](UIRuntimeAtlas* a, engine::GameObject* go) { a->ReplaceAllImage(go); });

    state.Global()
        .Class<TextImageDownloaderHelper, engine::Behaviour>("TextImageDownloaderHelper")
        .Field("patternImage", &TextImageDownloaderHelper::patternImage)
        .Method("InitStringAndDownloadImage",
                [](TextImageDownloaderHelper* h, std::string source, LuaFunction init, LuaFunction done) {
                    // Stays an empty std::function unless the script passed a live function, so
                    // the helper can test it before calling. The lambda captures its own copy of
                    // the Lua handle, because it may outlive this call.
                    TextImageDownloaderHelper::InitCallback onInit;
                    if (init.IsAlive())
                        onInit = [init](const std::string& text, bool found) {
                            // Stops a std::exception raised by the script callback here and logs
                            // it, so that it does not unwind through the helper code that made the
                            // call.
                            try {
                                init.Call(text, found);
                            } catch (const std::exception& e) {
                                engine::Log::Exception(e);
                            }
                        };
                    TextImageDownloaderHelper::CompleteCallback onDone;
                    if (done.IsAlive())
                        onDone = [done](const std::string& text, bool replaced) {
                            try {
                                done.Call(text, replaced);
                            } catch (const std::exception& e) {
                                engine::Log::Exception(e);
                            }
                        };
                    h->InitStringAndDownloadImage(source, std::move(onInit), std::move(onDone));
                })
        .Method("InitString",
                [](TextImageDownloaderHelper*, std::string source) {
                    // The work is static, so the object the script calls this on is not used. The
                    // pair is returned as a tuple with its order kept.
                    auto r = TextImageDownloaderHelper::InitString(source);
                    return std::make_tuple(r.first, r.second);
                })
        .Method("ClearAtlas", [](TextImageDownloaderHelper* h) { h->ClearAtlas(); })
        .Method("ReplaceTexture", [](TextImageDownloaderHelper* h, engine::GameObject* obj, LuaFunction cb) {
            // Follows the same pattern as the download callbacks: empty without a live function,
            // otherwise a wrapper with its own handle that logs exceptions. This one passes no
            // arguments.
            std::function<void()> done;
            if (cb.IsAlive())
                done = [cb] {
                    try {
                        cb.Call();
                    } catch (const std::exception& e) {
                        engine::Log::Exception(e);
                    }
                };
            h->ReplaceTexture(obj, std::move(done));
        });

    // Clear and SetLuaTable go through lambdas that fix the parameters a script supplies: one flag
    // for Clear, and a table taken by value and moved into the helper. The other methods are bound
    // directly by member pointer, so changing their native signatures also changes what scripts
    // must pass.
    state.Global()
        .Class<UIPrefabHelper, engine::Behaviour>("UIPrefabHelper")
        .Method("InitByPrefabName", &UIPrefabHelper::InitByPrefabName)
        .Method("InitByIndex", &UIPrefabHelper::InitByIndex)
        .Method("UpdateItem", &UIPrefabHelper::UpdateItem)
        .Method("Refresh", &UIPrefabHelper::Refresh)
        .Method("Clear", [](UIPrefabHelper* h, bool destroy) { h->Clear(destroy); })
        .Method("SetLuaTable", [](UIPrefabHelper* h, LuaTable tb) { h->SetLuaTable(std::move(tb)); })
        .Field("onInitializeItemLua", &UIPrefabHelper::onInitializeItemLua);
}
