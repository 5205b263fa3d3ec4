/*
 * Turns a controller's JSON record into typed parameters and layers, replacing the names in it by
 * list indices. Read does the work for both entrances: the constructor drops the reason for a
 * failure and leaves an empty controller, while Parse returns null and passes the reason on.
 * Within Read the order matters, since conditions look up parameters and transitions look up
 * states, so each must be complete before it is referred to. The first problem found ends the
 * reading.
 */
#include "engine/content/RuntimeAnimatorController.h"

#include <cmath>

namespace engine {
namespace {

// Returns false so that a caller can report and leave in one statement. A null `error` means that
// nobody wants the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// A missing key is success and keeps the default already in `out`. On failure `out` may already be
// overwritten, so callers must give up the record then.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<float>();
    // A number can be valid JSON and still be too large for a float; 1e300 becomes infinity and is
    // refused here.
    return std::isfinite(out);
}

bool ParseMode(const std::string& s, AnimatorConditionRecord::Mode& out) {
    using Mode = AnimatorConditionRecord::Mode;
    static const std::pair<const char*, Mode> kModes[] = {{"true", Mode::True},       {"false", Mode::False},
                                                          {"greater", Mode::Greater}, {"less", Mode::Less},
                                                          {"equal", Mode::Equal},     {"notEqual", Mode::NotEqual}};
    // The match is exact, letter case included; an unknown word leaves `out` unchanged.
    for (auto& [name, mode] : kModes)
        if (s == name) {
            out = mode;
            return true;
        }
    return false;
}

// Keeps a condition from asking something its parameter cannot answer: "equal" is accepted for an
// int but refused for a float, and a trigger can only be tested for being set.
bool ModeFits(AnimatorParameterType type, AnimatorConditionRecord::Mode mode) {
    using Mode = AnimatorConditionRecord::Mode;
    switch (type) {
        case AnimatorParameterType::Bool: return mode == Mode::True || mode == Mode::False;
        case AnimatorParameterType::Trigger: return mode == Mode::True;
        case AnimatorParameterType::Float: return mode == Mode::Greater || mode == Mode::Less;
        case AnimatorParameterType::Int: return mode != Mode::True && mode != Mode::False;
    }
    return false;
}

}  // namespace

int AnimatorLayerRecord::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

RuntimeAnimatorController::RuntimeAnimatorController(nlohmann::json properties)
    : RecordAsset(std::move(properties)) {
    // `this->` is needed: the constructor's argument has the same name and was already moved into
    // the base class.
    if (!Read(this->properties(), nullptr)) {
        // Half a controller could take transitions that point nowhere.
        parameters_.clear();
        layers_.clear();
    }
}

std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::Parse(nlohmann::json properties,
                                                                             std::string& error) {
    // Starts from an empty controller instead of using the constructor above, which would swallow
    // the error text.
    auto c = std::make_shared<RuntimeAnimatorController>();
    c->properties() = std::move(properties);
    if (!c->Read(c->properties(), &error)) return nullptr;
    return c;
}

int RuntimeAnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == n) return int(i);
    return -1;
}

// Appends to parameters_ and layers_ without clearing them, so it expects both to be empty. After
// a failure they may hold the part read so far, which the callers discard.
bool RuntimeAnimatorController::Read(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) return Fail(error, "controller record is not a JSON object");
    if (auto ps = j.find("parameters"); ps != j.end()) {
        if (!ps->is_array()) return Fail(error, "controller parameters must be a list");
        for (const auto& p : *ps) {
            AnimatorParameterRecord r;
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return Fail(error, "controller parameter needs a name");
            r.name = p["name"].get<std::string>();
            // Looks only at the parameters read before this one, which is enough to catch the
            // second of two equal names. Names must be unique because conditions find their
            // parameter by name.
            if (FindParameter(r.name) >= 0) return Fail(error, "controller parameter '" + r.name + "' is declared twice");
            const std::string type = p.value("type", std::string("bool"));
            auto def = p.find("default");
            const bool hasDefault = def != p.end();
            if (type == "bool" || type == "trigger") {
                r.type = type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
                if (hasDefault && !def->is_boolean())
                    return Fail(error, "controller parameter '" + r.name + "' has a default that is not true or false");
                // The order of the test matters: without a default, `def` is the end iterator and
                // must not be read.
                r.defaultBool = hasDefault && def->get<bool>();
            } else if (type == "float") {
                r.type = AnimatorParameterType::Float;
                if (!ReadNumber(p, "default", r.defaultFloat))
                    return Fail(error, "controller parameter '" + r.name + "' has a default that is not a number");
            } else if (type == "int") {
                r.type = AnimatorParameterType::Int;
                if (hasDefault && !def->is_number_integer())
                    return Fail(error, "controller parameter '" + r.name + "' has a default that is not an integer");
                r.defaultInt = hasDefault ? int32_t(def->get<int64_t>()) : 0;
            } else {
                return Fail(error, "controller parameter '" + r.name + "' has unknown type '" + type + "'");
            }
            parameters_.push_back(std::move(r));
        }
    }
    auto ls = j.find("layers");
    // A record without layers is valid and yields a controller with parameters alone.
    if (ls == j.end()) return true;
    if (!ls->is_array()) return Fail(error, "controller layers must be a list");
    for (const auto& l : *ls) {
        if (!l.is_object()) return Fail(error, "controller layer is not an object");
        AnimatorLayerRecord layer;
        layer.name = l.value("name", std::string());
        if (auto ss = l.find("states"); ss != l.end()) {
            if (!ss->is_array()) return Fail(error, "controller states must be a list");
            for (const auto& s : *ss) {
                AnimatorStateRecord st;
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                    return Fail(error, "controller state needs a name");
                st.name = s["name"].get<std::string>();
                if (layer.FindState(st.name) >= 0)
                    return Fail(error, "controller state '" + st.name + "' is declared twice");
                if (auto c = s.find("clip"); c != s.end()) {
                    std::string why;
                    st.clip = AnimationClip::Parse(*c, why);
                    if (!st.clip) return Fail(error, "controller state '" + st.name + "': " + why);
                    st.length = st.clip->length();
                }
                // The record's "length" is checked even when the state has a clip, so a bad value
                // is an error in both cases.
                if (!ReadNumber(s, "length", st.length) || st.length < 0)
                    return Fail(error, "controller state '" + st.name + "' has a length that is not a number >= 0");
                // The clip's length wins over the number just read: with a clip of 2 seconds and
                // "length": 0.5 the state lasts 2.
                if (st.clip) st.length = st.clip->length();
                if (!ReadNumber(s, "speed", st.speed))
                    return Fail(error, "controller state '" + st.name + "' has a speed that is not a number");
                // An explicit flag beats the clip's wrap mode. With neither flag nor clip the
                // state does not loop.
                if (auto lp = s.find("loop"); lp != s.end()) {
                    if (!lp->is_boolean()) return Fail(error, "controller state '" + st.name + "' has a loop flag that is not true or false");
                    st.loop = lp->get<bool>();
                } else if (st.clip) {
                    st.loop = st.clip->wrapMode() == WrapMode::Loop;
                }
                layer.states.push_back(std::move(st));
            }
        }
        // The first state is the default, or -1 in a layer without states. A "defaultState" in the
        // record must name a state of this layer; otherwise the whole record is refused.
        layer.defaultState = layer.states.empty() ? -1 : 0;
        if (auto d = l.find("defaultState"); d != l.end()) {
            const std::string name = d->is_string() ? d->get<std::string>() : std::string();
            layer.defaultState = layer.FindState(name);
            if (layer.defaultState < 0) return Fail(error, "controller default state '" + name + "' is unknown");
        }
        // Collected apart so that the from-any-state transitions can go first in the finished
        // list.
        std::vector<AnimatorTransitionRecord> fromAny, fromState;
        if (auto ts = l.find("transitions"); ts != l.end()) {
            if (!ts->is_array()) return Fail(error, "controller transitions must be a list");
            for (const auto& t : *ts) {
                if (!t.is_object()) return Fail(error, "controller transition is not an object");
                AnimatorTransitionRecord tr;
                const std::string to = t.value("to", std::string());
                // Resolved within this layer only, so a transition cannot lead into another layer.
                tr.to = layer.FindState(to);
                if (tr.to < 0) return Fail(error, "controller transition names unknown state '" + to + "'");
                if (auto f = t.find("from"); f != t.end()) {
                    const std::string from = f->is_string() ? f->get<std::string>() : std::string();
                    tr.from = layer.FindState(from);
                    // An unknown name has to fail here: its index of -1 would otherwise mean "from
                    // any state" and the transition could start anywhere.
                    if (tr.from < 0) return Fail(error, "controller transition names unknown state '" + from + "'");
                }
                if (auto e = t.find("exitTime"); e != t.end()) {
                    // Presence is recorded separately because 0 is a valid exit time and also the
                    // field's default.
                    tr.hasExitTime = true;
                    if (!ReadNumber(t, "exitTime", tr.exitTime))
                        return Fail(error, "controller transition to '" + to + "' has an exit time that is not a number");
                }
                if (auto cs = t.find("conditions"); cs != t.end()) {
                    if (!cs->is_array()) return Fail(error, "controller transition conditions must be a list");
                    for (const auto& c : *cs) {
                        AnimatorConditionRecord cond;
                        const std::string param =
                            c.is_object() && c.contains("parameter") && c["parameter"].is_string()
                                ? c["parameter"].get<std::string>()
                                : std::string();
                        // A condition without a usable "parameter" text is looked up under the
                        // empty name, which normally ends in the error below.
                        cond.parameter = FindParameter(param);
                        if (cond.parameter < 0)
                            return Fail(error, "controller transition names unknown parameter '" + param + "'");
                        const AnimatorParameterType type = parameters_[size_t(cond.parameter)].type;
                        // The default "true" suits bools and triggers. A condition on a float or
                        // an int must state its mode, since ModeFits refuses "true" for them.
                        const std::string mode = c.value("mode", std::string("true"));
                        if (!ParseMode(mode, cond.mode) || !ModeFits(type, cond.mode))
                            return Fail(error, "controller condition on '" + param + "' has mode '" + mode +
                                                   "' that does not fit its type");
                        if (!ReadNumber(c, "value", cond.value))
                            return Fail(error, "controller condition on '" + param + "' has a value that is not a number");
                        tr.conditions.push_back(cond);
                    }
                }
                (tr.from < 0 ? fromAny : fromState).push_back(std::move(tr));
            }
        }
        // Each group keeps its content order: A to B, any to C, B to A, any to A is stored as any
        // to C, any to A, A to B, B to A.
        layer.transitions = std::move(fromAny);
        layer.transitions.insert(layer.transitions.end(), fromState.begin(), fromState.end());
        layers_.push_back(std::move(layer));
    }
    return true;
}

}  // namespace engine
