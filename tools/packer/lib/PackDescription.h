#pragma once
// The build description krel-pack reads (JSON). Paths are relative to the sources folder and may not leave it.
//
// {
//   "platform": "Android",          // platform folder name (default "Android")
//   "xorKey": 0,                    // packaged bundle copies are stored XOR this key's low 8 bits; 0: plain
//   "nameKey": "",                  // non-empty: packaged copies are stored under internal names (MD5 of the
//                                   //   bundle name followed by this text) listed in "ABDESNameDict.json"
//   "assetDictPath": "client/AssetDict",   // where the asset dictionary is read from (configuration path)
//   "bundles": [
//     { "name": "UI_Main",          // bundle file name without extension; lower-cased, ".quorl3d" appended
//       "variant": "",              // non-empty: the file is "<name>.quorl3d.<variant>"
//       "downloadLevel": 0, "abbLevel": 0,
//       "dependencies": ["common"], // other bundles of this description (a variant one by "<name>.quorl3d.<v>")
//       "scenes": false,            // the bundle holds scenes
//       "assets": [
//         { "file": "ui/main.prefab",   // the source file
//           "name": "UI_Main",          // optional; default: text assets keep their file name, others its stem
//           "type": "prefab",           // optional; default from the extension (see AssetKindOfExtension)
//           "sprites": [ { "name": "a", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100 } ]
//         },                            //   sprites: for "sprite" (one, default the whole texture) and
//         { "folder": "ui/icons" }      //   "spritesheet"; "folder" adds every file under it (name order)
//       ] }
//   ],
//   "scripts": { "folder": "lua", "folder64": "", "downloadLevel": 0 },
//       // every file a/b/c.lua becomes the text asset "c.lua" of "lua_a_b.quorl3d" and of the 64-bit set
//       // "lua_a_b_64.quorl3d" (from "folder64" when given, else the same sources); a root file goes to
//       // "lua.quorl3d" / "lua_64.quorl3d"
//   "configs": { "folder": "config", "downloadLevel": 0 },
//       // every file a/b.json becomes "b.json" of "lua_config_a.quorl3d" (root files: "lua_config.quorl3d");
//       // the asset dictionary joins the bundle its path selects
//   "videos": [ { "file": "video/intro.mp4", "downloadLevel": 0 } ]
// }
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace krel::packer {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SpriteEntry {
    std::string name;
    bool hasRect = false;
    float rect[4] = {0, 0, 0, 0};
    float pivot[2] = {0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};

struct AssetEntry {
    std::string file;    // relative to the sources
    std::string folder;  // or a folder of files
    std::string name;
    std::string type;
    std::vector<SpriteEntry> sprites;
};

struct BundleEntry {
    std::string name;
    std::string variant;
    int32_t downloadLevel = 0;
    int32_t abbLevel = 0;
    std::vector<std::string> dependencies;
    bool scenes = false;
    std::vector<AssetEntry> assets;
};

struct TreeEntry {
    std::string folder;
    std::string folder64;
    int32_t downloadLevel = 0;
};

struct VideoEntry {
    std::string file;
    int32_t downloadLevel = 0;
};

struct PackDescription {
    std::string platform = "Android";
    int32_t xorKey = 0;
    std::string nameKey;
    std::string assetDictPath = "client/AssetDict";
    std::vector<BundleEntry> bundles;
    TreeEntry scripts;
    TreeEntry configs;
    std::vector<VideoEntry> videos;

    // Throws PackError naming the member at fault.
    static PackDescription Parse(const nlohmann::json& doc);
    static PackDescription ParseFile(const std::string& path);
};

// The asset kind used when an asset names none, from its file extension ("text" for anything unknown). The
// rich-text kinds are JSON records: "richsprite" (.spriteasset), "richfont" (.fontasset), "gradient" (.gradient);
// so are shader variant collections, "shadervariants" (.shadervariants).
std::string AssetKindOfExtension(const std::string& extension);

}  // namespace krel::packer
