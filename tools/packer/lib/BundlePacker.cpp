/*
 * Turns a pack description into bundles, a manifest, a file list and two output folders, working
 * in memory until everything has been built. Pack gathers entries into Built records, first from
 * described bundles, then from script and config trees, then adds the asset dictionary. It next
 * resolves dependencies into a manifest, flattens every result into OutFile records and writes
 * each one twice. The order matters: the dictionary needs the described bundles complete, hashes
 * need the final entries, and the manifest text needs all hashes. Problems surface as PackError,
 * mostly before the first write.
 */
#include "tools/packer/lib/BundlePacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/AssetBundleManifest.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/content/ImageDecoder.h"
#include "tools/packer/lib/Md5.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace krel::packer {

namespace {

constexpr const char* kExt = ".quorl3d";
// Equals 1 GiB. ReadAll compares the file size with it before allocating, so a huge source gives a
// PackError instead of a huge allocation.
constexpr uintmax_t kMaxSourceBytes = 1ull << 30;

// One asset inside a bundle. The parent is an index into the entries of the same bundle, or -1 for
// none; AddAsset sets it on sprites to point at their texture, so entries must not be reordered or
// removed once added.
struct Entry {
    std::string name;
    int32_t classId;
    int32_t parent;
    std::string bytes;
};

// A bundle while it is being collected. Pack creates these for described bundles, for script and
// config trees, for the asset dictionary and for the platform bundle; only the described ones set
// regular, which also stops a tree from adding files to them.
struct Built {
    std::string file;  // bundle file name
    std::string base;  // name without variant (what the asset dictionary names)
    std::string variant;
    int32_t downloadLevel = 0;
    int32_t abbLevel = 0;
    bool scenes = false;
    std::vector<std::string> dependencies;  // as given
    std::vector<Entry> entries;
    bool regular = false;  // a described bundle (its assets go into the asset dictionary)
};

// A finished file ready to be written. The isBundle flag decides whether the packaged copy is
// XOR-encoded and renamed; the manifest JSON and videos leave it false and keep their plain bytes
// and names.
struct OutFile {
    std::string name;
    std::string bytes;
    int32_t downloadLevel = 0;
    int32_t abbLevel = 0;
    std::string assetsHash;
    bool isBundle = false;
};

std::string ReadAll(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec) throw PackError("cannot read '" + p.string() + "': " + ec.message());
    if (size > kMaxSourceBytes) throw PackError("'" + p.string() + "' is too large");
    std::ifstream in(p, std::ios::binary);
    std::string s(size_t(size), '\0');
    // A failed open and a file that shrank after its size was taken both end here, since read
    // fails in either case. An empty file passes and gives an empty string.
    if (!in.read(s.data(), std::streamsize(size))) throw PackError("cannot read '" + p.string() + "'");
    return s;
}

// A source path inside the sources folder; refuses paths that leave it.
fs::path Inside(const std::string& root, const std::string& rel) {
    fs::path p(rel);
    if (rel.empty() || p.is_absolute()) throw PackError("source path '" + rel + "' must be relative");
    // Looks at whole path parts, so "a..b/x" is accepted, while "a/../b" is refused even though it
    // would end up inside the folder.
    for (const auto& part : p)
        if (part == "..") throw PackError("source path '" + rel + "' leaves the sources folder");
    return fs::path(root) / p;
}

std::vector<fs::path> FilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw PackError("'" + dir.string() + "' is not a folder");
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path());
    if (ec) throw PackError("cannot list '" + dir.string() + "': " + ec.message());
    // Directory iteration has no defined order. Sorting keeps the entry order, and with it
    // ContentHash and the built bytes, the same from run to run for the same sources.
    std::sort(out.begin(), out.end());
    return out;
}

// Maps a type word to its class id. Several words share one class: "texture", "sprite" and
// "spritesheet" all become Texture2D, so AddAsset still has to look at the word itself to tell
// them apart. Each word AssetKindOfExtension can return needs a row here.
int ClassOfKind(const std::string& kind, const std::string& where) {
    static const std::map<std::string, int> table = {
        {"text", engine::ClassId::TextAsset},      {"bytes", engine::ClassId::TextAsset},
        {"prefab", engine::ClassId::GameObject},   {"scene", engine::ClassId::SceneAsset},
        {"texture", engine::ClassId::Texture2D},   {"sprite", engine::ClassId::Texture2D},
        {"spritesheet", engine::ClassId::Texture2D}, {"material", engine::ClassId::Material},
        {"shader", engine::ClassId::Shader},       {"font", engine::ClassId::Font},
        {"animation", engine::ClassId::AnimationClip}, {"audioclip", engine::ClassId::AudioClip},
        {"videoclip", engine::ClassId::VideoClip}, {"controller", engine::ClassId::RuntimeAnimatorController},
        {"overridecontroller", engine::ClassId::AnimatorOverrideController},
        {"mixer", engine::ClassId::AudioMixer},    {"mesh", engine::ClassId::Mesh},
        {"richsprite", engine::ClassId::RichSpriteAsset}, {"richfont", engine::ClassId::RichFontAsset},
        {"gradient", engine::ClassId::RichColorGradient},
        {"shadervariants", engine::ClassId::ShaderVariantCollection},
    };
    auto it = table.find(kind);
    if (it == table.end()) throw PackError(where + ": unknown asset type \"" + kind + "\"");
    return it->second;
}

// Appends one source file to the bundle, as one entry, or for images as a texture entry followed
// by its sprites. For a folder asset Pack calls this once per file with the same AssetEntry, so
// type and sprites apply to every file in it. The where text only prefixes error messages.
void AddAsset(Built& b, const fs::path& file, const AssetEntry& entry, const std::string& where) {
    std::string kind = entry.type.empty() ? AssetKindOfExtension(file.extension().string()) : entry.type;
    int classId = ClassOfKind(kind, where);
    std::string bytes = ReadAll(file);
    std::string name = entry.name;
    // A given name counts only for a single file; files from a folder are named after themselves,
    // or they would all share one name. Text assets keep their extension and others lose it:
    // "a.json" stays "a.json", but "icon.png" becomes "icon".
    if (name.empty() || !entry.folder.empty())
        name = classId == engine::ClassId::TextAsset ? file.filename().string() : file.stem().string();
    if (classId == engine::ClassId::Texture2D) {
        engine::DecodedImage img;
        std::string error;
        // Decoding serves to reject broken images and to learn the width and height for the sprite
        // bounds. The bundle stores the file's original bytes, not the decoded pixels.
        if (!engine::ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error))
            throw PackError(where + ": '" + file.string() + "': " + error);
        // Taken before the push, so it is the position the texture is about to get. With three
        // entries already present the texture becomes entry 3, and its sprites carry parent 3.
        int32_t index = int32_t(b.entries.size());
        b.entries.push_back({name, classId, -1, std::move(bytes)});
        std::vector<SpriteEntry> sprites = entry.sprites;
        // A "sprite" without a list becomes one sprite covering the whole image under the
        // texture's name. The two entries may share that name because CheckUniqueNames compares
        // name and class together.
        if (kind == "sprite" && sprites.empty()) sprites.push_back(SpriteEntry{name});
        // A .png without an explicit type counts as "texture", so listing sprites for it ends
        // here; its type has to be "sprite" or "spritesheet".
        if (kind == "texture" && !sprites.empty()) throw PackError(where + ": a \"texture\" has no sprites");
        if (kind == "spritesheet" && sprites.empty()) throw PackError(where + ": a sprite sheet lists its sprites");
        for (const auto& s : sprites) {
            // The rectangle is x, y, width, height, and defaults to the full image. For a 64x32
            // texture {48, 0, 16, 32} fits exactly, since 48 + 16 = 64, while {56, 0, 16, 32}
            // reaches 72 and is refused.
            float r[4] = {0, 0, float(img.width), float(img.height)};
            if (s.hasRect) std::copy(s.rect, s.rect + 4, r);
            if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > float(img.width) ||
                r[1] + r[3] > float(img.height))
                throw PackError(where + ": sprite '" + s.name + "' lies outside its texture");
            json rec = {{"rect", {r[0], r[1], r[2], r[3]}},
                        {"pivot", {s.pivot[0], s.pivot[1]}},
                        {"pixelsPerUnit", s.pixelsPerUnit}};
            b.entries.push_back({s.name.empty() ? name : s.name, engine::ClassId::Sprite, index, rec.dump()});
        }
        return;
    }
    if (!entry.sprites.empty()) throw PackError(where + ": only textures have sprites");
    if (classId != engine::ClassId::TextAsset) {
        // Parsing only checks the file; the original text goes into the bundle. The false argument
        // makes bad JSON come back as a discarded value instead of an exception. Prefabs and
        // scenes may be any valid JSON, while other classes must have an object at the top.
        json j = json::parse(bytes, nullptr, false);
        bool record = classId != engine::ClassId::GameObject && classId != engine::ClassId::SceneAsset;
        if (j.is_discarded() || (record && !j.is_object()))
            throw PackError(where + ": '" + file.string() + "' is not a valid JSON " + (record ? "record" : "tree"));
    }
    b.entries.push_back({name, classId, -1, std::move(bytes)});
}

// Hashes the bundle's logical content rather than its built bytes: file name, scenes flag and
// entries in order. Download levels and dependencies are left out, so changing only those keeps
// the hash.
std::string ContentHash(const Built& b) {
    Md5 m;
    m.Update(b.file);
    m.Update(b.scenes ? "1" : "0");
    for (const auto& e : b.entries) {
        // Separators and the byte count mark where each field ends, so moving characters between a
        // name and the data next to it changes the hash.
        std::string head = e.name + '\0' + std::to_string(e.classId) + '\0' + std::to_string(e.parent) + '\0' +
                           std::to_string(e.bytes.size()) + '\0';
        m.Update(head);
        m.Update(e.bytes);
    }
    return m.HexDigest();
}

// Entries are added in vector order, because each parent is an index into that order.
std::string ToBytes(const Built& b) {
    engine::BundleArchiveWriter w(b.file);
    w.SetHoldsScenes(b.scenes);
    for (const auto& e : b.entries) w.Add(e.name, e.classId, std::string_view(e.bytes), e.parent);
    auto v = w.ToBytes();
    return std::string(v.begin(), v.end());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::string error;
    if (!engine::WriteFileAtomically(path.string(), bytes.data(), bytes.size(), error)) throw PackError(error);
}

// Names are compared without ASCII case, as the asset dictionary keys are lower case. "Icon" and
// "icon" of one class clash, while a texture and a sprite both named "icon" do not.
void CheckUniqueNames(const Built& b) {
    std::set<std::pair<std::string, int>> seen;
    for (const auto& e : b.entries)
        if (!seen.insert({engine::AsciiLower(e.name), e.classId}).second)
            throw PackError("bundle '" + b.file + "' holds two assets named '" + e.name + "' of one type");
}

}  // namespace

BundlePacker::BundlePacker(PackDescription description, std::string sourcesDir, std::string outputDir)
    : d_(std::move(description)), sources_(std::move(sourcesDir)), output_(std::move(outputDir)) {}

// Files in the same folder share a bundle. "Config/client/AssetDict.json" gives
// "lua_config_client.quorl3d", and a file without a folder gives "lua.quorl3d", or
// "lua_64.quorl3d" with postfix "_64". Since "/" becomes "_", the folders "a/b" and "a_b" also map
// to one bundle.
std::string BundlePacker::TextBundleName(const std::string& path, const std::string& postfix) {
    auto p = path.rfind('/');
    std::string base = "Lua";
    if (p != std::string::npos && p > 0) {
        std::string folders = path.substr(0, p);
        std::replace(folders.begin(), folders.end(), '/', '_');
        base = "Lua_" + folders;
    }
    return engine::AsciiLower(base + postfix + kExt);
}

std::string BundlePacker::TextAssetName(const std::string& path) {
    auto p = path.rfind('/');
    return engine::AsciiLower(p != std::string::npos && p > 0 ? path.substr(p + 1) : path);
}

// The digest of the file name followed by the key. The same key gives the same 32-digit name on
// every run, and changing the key renames all packaged bundles.
std::string BundlePacker::InternalName(const std::string& entry, const std::string& nameKey) {
    return Md5::Of(entry + nameKey);
}

PackResult BundlePacker::Pack() {
    std::vector<Built> bundles;
    // Returns a pointer into the bundles vector, which a later push_back may invalidate. Callers
    // must use it before adding a bundle or fetch it again.
    auto findBundle = [&](const std::string& file) -> Built* {
        for (auto& b : bundles)
            if (b.file == file) return &b;
        return nullptr;
    };

    // Described bundles.
    for (const auto& entry : d_.bundles) {
        Built b;
        // A bundle named "UI" with variant "HD" gets base "ui.quorl3d" and file "ui.quorl3d.hd".
        // Its variants share the base, so only the full file name has to be unique.
        b.base = engine::AsciiLower(entry.name) + kExt;
        b.variant = engine::AsciiLower(entry.variant);
        b.file = b.variant.empty() ? b.base : b.base + "." + b.variant;
        if (b.file.find('/') != std::string::npos || entry.name.find('\\') != std::string::npos)
            throw PackError("bundle name '" + entry.name + "' may not hold folders");
        if (findBundle(b.file)) throw PackError("bundle '" + b.file + "' is described twice");
        b.downloadLevel = entry.downloadLevel;
        b.abbLevel = entry.abbLevel;
        b.scenes = entry.scenes;
        b.dependencies = entry.dependencies;
        b.regular = true;
        std::string where = "bundle '" + b.file + "'";
        for (const auto& a : entry.assets) {
            if (!a.folder.empty()) {
                for (const auto& f : FilesUnder(Inside(sources_, a.folder))) AddAsset(b, f, a, where);
            } else {
                AddAsset(b, Inside(sources_, a.file), a, where);
            }
        }
        CheckUniqueNames(b);
        bundles.push_back(std::move(b));
    }

    // Script and configuration trees, named by their folders.
    auto addTree = [&](const std::string& folder, const std::string& prefix, const std::string& postfix,
                       int32_t level) {
        fs::path root = Inside(sources_, folder);
        for (const auto& f : FilesUnder(root)) {
            // The path relative to the tree root, with forward slashes on every platform, since
            // TextBundleName and TextAssetName split on "/".
            std::string rel = prefix + fs::relative(f, root).generic_string();
            std::string file = TextBundleName(rel, postfix);
            Built* b = findBundle(file);
            if (!b) {
                Built nb;
                nb.file = nb.base = file;
                // The level is set only when a bundle is created; later files from the same or
                // another tree join it without changing the level.
                nb.downloadLevel = level;
                bundles.push_back(std::move(nb));
                // Taken after the push, because growing the vector may have moved its elements.
                b = &bundles.back();
            } else if (b->regular) {
                throw PackError("bundle '" + file + "' is both described and made from a script or config folder");
            }
            b->entries.push_back({TextAssetName(rel), engine::ClassId::TextAsset, -1, ReadAll(f)});
        }
    };
    if (!d_.scripts.folder.empty()) {
        addTree(d_.scripts.folder, "", "", d_.scripts.downloadLevel);
        // The 64-bit set is built whenever a script folder is given. Without a folder64 the same
        // scripts are packed a second time under "_64" names.
        addTree(d_.scripts.folder64.empty() ? d_.scripts.folder : d_.scripts.folder64, "", "_64",
                d_.scripts.downloadLevel);
    }
    if (!d_.configs.folder.empty()) addTree(d_.configs.folder, "Config/", "", d_.configs.downloadLevel);

    // The asset dictionary: class id -> lower-case asset name -> bundle (variants under their base name).
    std::map<int, ordered_json> classes;
    std::map<std::pair<int, std::string>, std::string> owner;
    for (const auto& b : bundles) {
        if (!b.regular) continue;
        for (const auto& e : b.entries) {
            std::string key = engine::AsciiLower(e.name);
            // Variants of one bundle share a base name, so an asset repeated across them is
            // accepted and listed once. The same asset under two different bases would leave the
            // dictionary without a single answer, so it throws.
            auto [it, added] = owner.emplace(std::make_pair(e.classId, key), b.base);
            if (!added && it->second != b.base)
                throw PackError("asset '" + e.name + "' is in both '" + it->second + "' and '" + b.base + "'");
            classes[e.classId][key] = b.base;
        }
    }
    ordered_json dict = ordered_json::object();
    // The map is keyed by numeric id, so classes come out in number order (28 before 114); the
    // text keys alone would sort the other way. ordered_json then keeps that order in the output.
    for (auto& [id, names] : classes) dict[std::to_string(id)] = std::move(names);
    // With the path "client/AssetDict" this becomes "Config/client/AssetDict.json", stored as
    // "assetdict.json" in "lua_config_client.quorl3d", just like a config file at that place. An
    // ending of ".json" already given is not doubled.
    std::string dictPath = "Config/" + d_.assetDictPath;
    if (dictPath.size() < 5 || dictPath.compare(dictPath.size() - 5, 5, ".json") != 0) dictPath += ".json";
    std::string dictBundle = TextBundleName(dictPath);
    {
        Built* b = findBundle(dictBundle);
        if (!b) {
            Built nb;
            nb.file = nb.base = dictBundle;
            nb.downloadLevel = d_.configs.downloadLevel;
            bundles.push_back(std::move(nb));
            b = &bundles.back();
        }
        std::string asset = TextAssetName(dictPath);
        // Checked before the push so that the message can name the dictionary; CheckUniqueNames
        // would report the clash only as two equal assets.
        for (const auto& e : b->entries)
            if (engine::AsciiLower(e.name) == asset)
                throw PackError("the sources hold a file in the place of the asset dictionary (" + asset + ")");
        b->entries.push_back({asset, engine::ClassId::TextAsset, -1, dict.dump(2)});
    }
    // Described bundles were checked as they were built, but tree bundles and the dictionary's
    // bundle are complete only now.
    for (const auto& b : bundles) CheckUniqueNames(b);

    // Dependencies: bundle names, with ".quorl3d" added; a base name of variant bundles means its first variant.
    engine::AssetBundleManifest manifest;
    for (const auto& b : bundles) {
        std::vector<std::string> deps;
        for (const auto& given : b.dependencies) {
            std::string dep = engine::AsciiLower(given);
            // "UI" becomes "ui.quorl3d", while "ui.quorl3d.hd" already holds the extension and
            // stays as it is, so a given variant can be named directly.
            if (dep.find(kExt) == std::string::npos) dep += kExt;
            if (!findBundle(dep)) {
                const Built* variant = nullptr;
                // The first variant is the one described earliest, so reordering variants in the
                // description can change what a base name resolves to.
                for (const auto& o : bundles)
                    if (o.base == dep && !o.variant.empty()) {
                        variant = &o;
                        break;
                    }
                if (!variant) throw PackError("bundle '" + b.file + "' depends on unknown bundle '" + given + "'");
                dep = variant->file;
            }
            if (dep == b.file) throw PackError("bundle '" + b.file + "' depends on itself");
            // Repeated names are dropped after they are resolved, so "ui" and "ui.quorl3d" count
            // as one, and the first position is kept.
            if (std::find(deps.begin(), deps.end(), dep) == deps.end()) deps.push_back(dep);
        }
        manifest.AddBundle(b.file, deps, ContentHash(b), b.variant);
    }
    manifest.ComputeAllDependencies();
    // A cycle would make the loader wait for itself.
    for (const auto& m : manifest.bundles())
        for (const auto& dep : m.allDependencies)
            for (const auto& back : manifest.GetDirectDependencies(dep))
                if (back == m.name) throw PackError("bundle '" + m.name + "' depends on itself through other bundles");

    // Everything the file list names.
    std::vector<OutFile> files;
    for (const auto& b : bundles)
        files.push_back({b.file, ToBytes(b), b.downloadLevel, b.abbLevel, manifest.GetAssetBundleHash(b.file), true});
    std::string manifestText = manifest.ToJson();
    {
        // The platform bundle wraps the finished manifest text, so it cannot be listed in that
        // manifest and gets its content hash directly.
        Built platform;
        platform.file = d_.platform;
        platform.entries.push_back({"AssetBundleManifest", engine::ClassId::TextAsset, -1, manifestText});
        files.push_back({d_.platform, ToBytes(platform), 0, 0, ContentHash(platform), true});
    }
    files.push_back({"AssetBundleManifest.json", manifestText, 0, 0, Md5::Of(manifestText), false});
    for (const auto& v : d_.videos) {
        fs::path p = Inside(sources_, v.file);
        std::string name = p.filename().string();
        // Only the file name is kept, so videos from different folders with the same name clash,
        // as does a video named like a bundle or the manifest.
        for (const auto& f : files)
            if (f.name == name) throw PackError("video '" + name + "' clashes with another file");
        std::string bytes = ReadAll(p);
        std::string hash = Md5::Of(bytes);
        files.push_back({name, std::move(bytes), v.downloadLevel, 0, hash, false});
    }

    PackResult result;
    fs::path server = fs::path(output_) / "server" / d_.platform;
    fs::path packaged = fs::path(output_) / "packaged" / d_.platform;
    std::error_code ec;
    fs::create_directories(server, ec);
    fs::create_directories(packaged, ec);
    // Errors from create_directories are not looked at; what counts is that both folders exist
    // afterwards, whether new or left from an earlier run.
    if (!fs::is_directory(server) || !fs::is_directory(packaged))
        throw PackError("cannot create the output folders under '" + output_ + "'");
    result.serverDir = server.string();
    result.packagedDir = packaged.string();
    result.assetDictBundle = dictBundle;

    ordered_json fileList = ordered_json::object();
    ordered_json nameDict = ordered_json::object();
    // "FileList.json" is entered up front because it is written after the loop. That keeps prune
    // from deleting it and makes a packaged file of the same name throw.
    std::set<std::string> serverNames{"FileList.json"}, packagedNames{"FileList.json"};
    // Only the low byte of the key is used: 0x1FF acts as 0xFF, and 0x100 acts as 0, which leaves
    // the bundles plain.
    uint8_t key = uint8_t(d_.xorKey & 0xFF);
    for (const auto& f : files) {
        ordered_json rec = ordered_json::object();
        rec["name"] = f.name;
        rec["size"] = int64_t(f.bytes.size());
        rec["assetsHash"] = f.assetsHash;
        // Size and MD5 describe the plain bytes, and both folders get the same list. For an
        // XOR-encoded packaged bundle the size still matches, but the MD5 matches only after
        // decoding.
        rec["MD5"] = Md5::Of(f.bytes);
        rec["downloadLevel"] = f.downloadLevel;
        rec["abbLevel"] = f.abbLevel;
        fileList[f.name] = std::move(rec);
        Write(server / f.name, f.bytes);
        serverNames.insert(f.name);

        std::string internal = (!d_.nameKey.empty() && f.isBundle) ? InternalName(f.name, d_.nameKey) : f.name;
        if (!packagedNames.insert(internal).second) throw PackError("two packaged copies named '" + internal + "'");
        nameDict[f.name] = internal;
        result.internalNames[f.name] = internal;
        result.files.push_back(f.name);
        if (f.isBundle && key != 0) {
            std::string encoded = f.bytes;
            // XOR with the same byte undoes itself, so a reader decodes by repeating this step.
            for (char& c : encoded) c = char(uint8_t(c) ^ key);
            Write(packaged / internal, encoded);
        } else {
            Write(packaged / internal, f.bytes);
        }
    }
    std::string listText = fileList.dump(2);
    Write(server / "FileList.json", listText);
    Write(packaged / "FileList.json", listText);
    // Without a name key the dictionary is neither written nor kept, so prune removes one left by
    // an earlier run that had a key.
    if (!d_.nameKey.empty()) {
        Write(packaged / "ABDESNameDict.json", nameDict.dump(2));
        packagedNames.insert("ABDESNameDict.json");
    }

    // Leftovers of earlier runs would be served or packaged by mistake.
    auto prune = [](const fs::path& dir, const std::set<std::string>& keep) {
        std::error_code e;
        for (fs::directory_iterator it(dir, e), end; !e && it != end; it.increment(e))
            if (it->is_regular_file() && !keep.count(it->path().filename().string())) fs::remove(it->path(), e);
    };
    prune(server, serverNames);
    prune(packaged, packagedNames);
    return result;
}

}  // namespace krel::packer
