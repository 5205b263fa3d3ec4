/*
 * Builds, reads, writes and queries the table of bundles and their dependencies. The table is
 * filled either by FromJson, which takes both dependency lists as stored, or by AddBundle calls
 * followed by ComputeAllDependencies. Bundles sit in a vector in order of arrival, while index_
 * maps each name to its slot; both grow together, so no slot may move without its index entry. The
 * by-name queries go through Find.
 */
#include "engine/content/AssetBundleManifest.h"

#include <functional>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// A missing key counts as an empty list and succeeds. On a bad element the names read before it
// stay in `out`, which does no harm because FromJson then drops the whole manifest.
bool ReadNames(const json& obj, const char* key, std::vector<std::string>& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array()) {
        error = std::string("\"") + key + "\" must be an array";
        return false;
    }
    for (const auto& v : *it) {
        if (!v.is_string()) {
            error = std::string("\"") + key + "\" must hold names";
            return false;
        }
        out.push_back(v.get<std::string>());
    }
    return true;
}

}  // namespace

std::optional<AssetBundleManifest> AssetBundleManifest::FromJson(std::string_view text, std::string& error) {
    // With exceptions switched off, bad syntax yields a discarded value, which the next test turns
    // into an error.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "manifest is not a JSON object";
        return std::nullopt;
    }
    if (doc.value("format", std::string()) != "krel-bundle-manifest") {
        error = "not a bundle manifest (\"format\" missing or wrong)";
        return std::nullopt;
    }
    // The order of the tests matters: the key must exist before it is indexed, and be an integer
    // before it is converted. A version of 1.0 is refused, being a float.
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int64_t>() != 1) {
        error = "unsupported manifest version";
        return std::nullopt;
    }
    auto list = doc.find("bundles");
    if (list == doc.end() || !list->is_array() || list->size() > kMaxBundles) {
        error = "manifest \"bundles\" must be an array";
        return std::nullopt;
    }
    AssetBundleManifest m;
    for (const auto& b : *list) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || b["name"].get<std::string>().empty()) {
            error = "manifest bundle without a name";
            return std::nullopt;
        }
        Bundle bundle;
        bundle.name = b["name"].get<std::string>();
        // A second entry of the same name would take over the index slot and leave the first
        // unreachable by name.
        if (m.index_.count(bundle.name)) {
            error = "manifest names bundle '" + bundle.name + "' twice";
            return std::nullopt;
        }
        // An absent key passes and leaves the field empty; only a value that is present and not
        // text fails.
        auto str = [&](const char* key, std::string& out) {
            auto it = b.find(key);
            if (it == b.end()) return true;
            if (!it->is_string()) return false;
            out = it->get<std::string>();
            return true;
        };
        if (!str("variant", bundle.variant) || !str("hash", bundle.hash)) {
            error = "manifest bundle '" + bundle.name + "' has a non-text variant or hash";
            return std::nullopt;
        }
        if (!ReadNames(b, "dependencies", bundle.dependencies, error) ||
            !ReadNames(b, "allDependencies", bundle.allDependencies, error)) {
            error = "manifest bundle '" + bundle.name + "': " + error;
            return std::nullopt;
        }
        // The size before the push is the slot the bundle is about to get. The name must also be
        // read before the bundle is moved away.
        m.index_[bundle.name] = m.bundles_.size();
        m.bundles_.push_back(std::move(bundle));
    }
    return m;
}

// Every key is written even when its value is empty, and the array keeps the order of bundles_.
std::string AssetBundleManifest::ToJson() const {
    json list = json::array();
    for (const auto& b : bundles_) {
        json j = json::object();
        j["name"] = b.name;
        j["variant"] = b.variant;
        j["hash"] = b.hash;
        j["dependencies"] = b.dependencies;
        j["allDependencies"] = b.allDependencies;
        list.push_back(std::move(j));
    }
    json doc = json::object();
    doc["format"] = "krel-bundle-manifest";
    doc["version"] = 1;
    doc["bundles"] = std::move(list);
    return doc.dump(2);
}

void AssetBundleManifest::AddBundle(std::string name, std::vector<std::string> dependencies, std::string hash,
                                    std::string variant) {
    // Looked up first, because the next line moves `name` away.
    auto it = index_.find(name);
    Bundle b{std::move(name), std::move(variant), std::move(hash), std::move(dependencies), {}};
    if (it != index_.end()) {
        // A known name keeps its slot, so order and index stay valid. The new entry has an empty
        // complete list until ComputeAllDependencies runs again.
        bundles_[it->second] = std::move(b);
        return;
    }
    index_[b.name] = bundles_.size();
    bundles_.push_back(std::move(b));
}

void AssetBundleManifest::ComputeAllDependencies() {
    for (auto& b : bundles_) {
        std::vector<std::string> out;
        // Starting with the bundle itself keeps it out of its own list when a cycle leads back to
        // it.
        std::unordered_set<std::string> seen{b.name};
        std::function<void(const std::string&)> visit = [&](const std::string& name) {
            const Bundle* d = Find(name);
            if (d)
                for (const auto& dep : d->dependencies)
                    if (seen.insert(dep).second) {
                        // Visiting before adding puts deeper dependencies first. If A needs B and
                        // C, and B needs C, the list for A becomes C, B. A name without an entry
                        // is still listed, but leads no further.
                        visit(dep);
                        out.push_back(dep);
                    }
        };
        visit(b.name);
        b.allDependencies = std::move(out);
    }
}

// The pointer refers into bundles_, so a later AddBundle may invalidate it.
const AssetBundleManifest::Bundle* AssetBundleManifest::Find(std::string_view bundle) const {
    auto it = index_.find(std::string(bundle));
    return it == index_.end() ? nullptr : &bundles_[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    for (const auto& b : bundles_) out.push_back(b.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant(std::string_view extension) const {
    std::vector<std::string> out;
    for (const auto& b : bundles_) {
        auto pos = b.name.find(extension);
        // The size test comes first, since the subtraction would wrap around for a name shorter
        // than the extension. With ".quorl3d", "ui.quorl3d.hd" is listed and "ui.quorl3d" is not;
        // the stored variant field plays no part.
        bool endsWith = b.name.size() >= extension.size() &&
                        b.name.compare(b.name.size() - extension.size(), extension.size(), extension) == 0;
        if (pos != std::string::npos && !endsWith) out.push_back(b.name);
    }
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const Bundle* b = Find(bundle);
    return b ? b->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    const Bundle* b = Find(bundle);
    return b ? b->allDependencies : std::vector<std::string>{};
}

std::string AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
    const Bundle* b = Find(bundle);
    return b ? b->hash : std::string{};
}

}  // namespace engine
