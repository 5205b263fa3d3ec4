/*
 * Reads the JSON build description into a PackDescription, checking types, ranges and required
 * fields on the way. ParseFile loads the text and hands it to Parse, which walks the document with
 * small typed readers that throw PackError naming the exact place, such as "bundles[2]
 * (ui).assets[0]". Whether sources exist, asset types are known or sprites fit their images is
 * left to BundlePacker, so a description can parse and still fail to pack.
 */
#include "tools/packer/lib/PackDescription.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/BundleArchive.h"

namespace krel::packer {

using nlohmann::json;

namespace {

// A missing key and an explicit null both give the fallback, but an empty string is returned as it
// is. So "platform": "" does not become "Android"; Parse refuses it.
std::string Str(const json& j, const char* key, const std::string& where, const std::string& fallback = {}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw PackError(where + ": \"" + key + "\" must be a string");
    return it->get<std::string>();
}

int32_t Int(const json& j, const char* key, const std::string& where, int32_t fallback = 0) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) throw PackError(where + ": \"" + key + "\" must be an integer");
    // Read as 64 bits first, so that 3000000000 is reported as out of range instead of wrapping to
    // a negative number. A value written as 1.0 is a float in JSON and was already refused above.
    int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw PackError(where + ": \"" + key + "\" is out of range");
    return int32_t(v);
}

bool Bool(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw PackError(where + ": \"" + key + "\" must be true or false");
    return it->get<bool>();
}

// Returns a pointer into the document, valid only while that lives, or nullptr when the key is
// missing or null. An empty array gives a valid pointer and simply no iterations.
const json* Arr(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!it->is_array()) throw PackError(where + ": \"" + key + "\" must be an array");
    return &*it;
}

void CheckObject(const json& j, const std::string& where) {
    if (!j.is_object()) throw PackError(where + " must be an object");
}

// Without the key, out keeps what it held, so the defaults of SpriteEntry survive. Unlike in the
// other readers, null is not treated as missing here and throws.
void Floats(const json& j, const char* key, float* out, size_t n, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != n) throw PackError(where + ": \"" + key + "\" needs " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) throw PackError(where + ": \"" + key + "\" needs numbers");
        out[i] = (*it)[i].get<float>();
    }
}

// A missing section gives an entry with an empty folder, which Pack takes as no tree to build.
TreeEntry Tree(const json& doc, const char* key) {
    TreeEntry t;
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return t;
    std::string where = std::string("\"") + key + "\"";
    CheckObject(*it, where);
    t.folder = Str(*it, "folder", where);
    t.folder64 = Str(*it, "folder64", where);
    t.downloadLevel = Int(*it, "downloadLevel", where);
    return t;
}

}  // namespace

// Expects the extension with its dot and ignores ASCII case, so ".PNG" is a "texture". Unknown
// extensions become "text" rather than an error, so a .lua or .json file is packed as a text
// asset. Images never become "sprite" here; that needs an explicit type.
std::string AssetKindOfExtension(const std::string& extension) {
    static const std::map<std::string, std::string> table = {
        {".png", "texture"},   {".jpg", "texture"},       {".jpeg", "texture"}, {".prefab", "prefab"},
        {".scene", "scene"},   {".mat", "material"},      {".shader", "shader"}, {".anim", "animation"},
        {".controller", "controller"}, {".overridecontroller", "overridecontroller"}, {".mixer", "mixer"},
        {".audioclip", "audioclip"}, {".videoclip", "videoclip"}, {".font", "font"}, {".mesh", "mesh"},
        {".spriteasset", "richsprite"}, {".fontasset", "richfont"}, {".gradient", "gradient"},
        {".shadervariants", "shadervariants"},
    };
    auto it = table.find(engine::AsciiLower(extension));
    return it == table.end() ? "text" : it->second;
}

PackDescription PackDescription::Parse(const json& doc) {
    CheckObject(doc, "the description");
    PackDescription d;
    d.platform = Str(doc, "platform", "description", "Android");
    // The platform is used as a single folder under the output and also as the name of the
    // platform bundle, so it must be one plain path part.
    if (d.platform.empty() || d.platform.find('/') != std::string::npos || d.platform == "." || d.platform == "..")
        throw PackError("description: \"platform\" must be a folder name");
    d.xorKey = Int(doc, "xorKey", "description");
    d.nameKey = Str(doc, "nameKey", "description");
    d.assetDictPath = Str(doc, "assetDictPath", "description", "client/AssetDict");
    if (const json* bundles = Arr(doc, "bundles", "description")) {
        for (size_t i = 0; i < bundles->size(); ++i) {
            const json& b = (*bundles)[i];
            std::string where = "bundles[" + std::to_string(i) + "]";
            CheckObject(b, where);
            BundleEntry entry;
            entry.name = Str(b, "name", where);
            if (entry.name.empty()) throw PackError(where + ": \"name\" is required");
            where += " (" + entry.name + ")";
            entry.variant = Str(b, "variant", where);
            entry.downloadLevel = Int(b, "downloadLevel", where);
            entry.abbLevel = Int(b, "abbLevel", where);
            entry.scenes = Bool(b, "scenes", where);
            if (const json* deps = Arr(b, "dependencies", where))
                for (const auto& dep : *deps) {
                    if (!dep.is_string()) throw PackError(where + ": dependencies must be names");
                    entry.dependencies.push_back(dep.get<std::string>());
                }
            if (const json* assets = Arr(b, "assets", where)) {
                for (size_t k = 0; k < assets->size(); ++k) {
                    const json& a = (*assets)[k];
                    std::string aw = where + ".assets[" + std::to_string(k) + "]";
                    CheckObject(a, aw);
                    AssetEntry as;
                    as.file = Str(a, "file", aw);
                    as.folder = Str(a, "folder", aw);
                    // The two tests are equal when both fields are empty or both are filled, so
                    // this demands exactly one of them.
                    if (as.file.empty() == as.folder.empty()) throw PackError(aw + ": give either \"file\" or \"folder\"");
                    as.name = Str(a, "name", aw);
                    as.type = Str(a, "type", aw);
                    if (const json* sprites = Arr(a, "sprites", aw)) {
                        for (size_t s = 0; s < sprites->size(); ++s) {
                            const json& sp = (*sprites)[s];
                            std::string sw = aw + ".sprites[" + std::to_string(s) + "]";
                            CheckObject(sp, sw);
                            SpriteEntry ss;
                            ss.name = Str(sp, "name", sw);
                            // Records whether a rectangle was given; without one AddAsset uses the
                            // whole image, whose size is not known yet.
                            ss.hasRect = sp.contains("rect");
                            Floats(sp, "rect", ss.rect, 4, sw);
                            Floats(sp, "pivot", ss.pivot, 2, sw);
                            if (sp.contains("pixelsPerUnit")) {
                                if (!sp["pixelsPerUnit"].is_number()) throw PackError(sw + ": bad pixelsPerUnit");
                                ss.pixelsPerUnit = sp["pixelsPerUnit"].get<float>();
                            }
                            as.sprites.push_back(std::move(ss));
                        }
                    }
                    entry.assets.push_back(std::move(as));
                }
            }
            d.bundles.push_back(std::move(entry));
        }
    }
    d.scripts = Tree(doc, "scripts");
    d.configs = Tree(doc, "configs");
    if (const json* videos = Arr(doc, "videos", "description")) {
        for (size_t i = 0; i < videos->size(); ++i) {
            std::string where = "videos[" + std::to_string(i) + "]";
            CheckObject((*videos)[i], where);
            VideoEntry v;
            v.file = Str((*videos)[i], "file", where);
            if (v.file.empty()) throw PackError(where + ": \"file\" is required");
            v.downloadLevel = Int((*videos)[i], "downloadLevel", where);
            d.videos.push_back(std::move(v));
        }
    }
    return d;
}

PackDescription PackDescription::ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError("cannot read the description '" + path + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    // Bad JSON, including an empty file, comes back as a discarded value, so the error can name
    // the path instead of being a parser exception.
    json doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) throw PackError("the description '" + path + "' is not valid JSON");
    return Parse(doc);
}

}  // namespace krel::packer
