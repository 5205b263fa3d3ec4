/*
 * Plays a text script into Input, one line per frame. Load reads the file and LoadText splits it
 * into lines held by a Feeder, which it installs as Input's feed. At each input step the Feeder
 * hands its next line to Apply, which parses the JSON into a Frame and only then injects it. The
 * readers throw Refused at the first bad value and Apply turns that into a log entry, so a line
 * takes effect whole or not at all.
 */
#include "engine/ui/InputScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries just the reason; Apply catches it and puts the script name and line number in front.
struct Refused {
    std::string why;
};

// The limit lies just under the largest float, so the cast cannot overflow: 1e39 is a finite
// double but is refused.
float Number(const json& v, const char* what) {
    if (!v.is_number()) throw Refused{std::string(what) + " is not a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 3.4e38) throw Refused{std::string(what) + " is not a finite number"};
    return float(d);
}

// Every number anywhere in the line must be finite (the parser may read 1e999 as infinity).
void CheckFinite(const json& v) {
    // Walks nested lists and objects, so a bad number under a key that Parse does not know refuses
    // the line too.
    if (v.is_number_float() && !std::isfinite(v.get<double>())) throw Refused{"a number is not finite"};
    if (v.is_structured())
        for (const json& e : v) CheckFinite(e);
}

// A missing flag is false, but one of the wrong type refuses the line instead of being read as
// false.
bool Flag(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (!it->is_boolean()) throw Refused{std::string(key) + " is not true or false"};
    return it->get<bool>();
}

int Whole(const json& v, const char* what) {
    // Goes by how the number is written: 1.0 is parsed as a floating-point value and refused,
    // although it is whole.
    if (!v.is_number_integer()) throw Refused{std::string(what) + " is not a whole number"};
    const int64_t i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) throw Refused{std::string(what) + " is out of range"};
    return int(i);
}

// An empty list is fine. Input would silently ignore a button outside 0 to 2; refusing it here
// makes the mistake show in the log.
std::vector<int> Buttons(const json& v, const char* what) {
    if (!v.is_array()) throw Refused{std::string(what) + " is not a list of buttons"};
    std::vector<int> out;
    for (const json& b : v) {
        const int n = Whole(b, what);
        if (n < 0 || n > 2) throw Refused{std::string(what) + " holds a button other than 0, 1 or 2"};
        out.push_back(n);
    }
    return out;
}

enum class Phase { Began, Moved, Stationary, Ended, Canceled };
// `hasPos` is needed because 0, 0 is a valid position and cannot stand for a missing one.
struct TouchEntry {
    int id;
    Phase phase;
    bool hasPos;
    float x, y;
};
struct KeyEntry {
    int code;
    char16_t character;
    bool up;
    KeyModifiers mods;
};

// The has-flags separate an absent field from a zero or empty one: composition "" ends the
// composing text, while no composition field leaves it as it was.
struct Frame {
    std::vector<TouchEntry> touches;
    bool hasMouse = false, hasMousePos = false;
    float mx = 0, my = 0;
    std::vector<int> down, up;
    bool hasWheel = false;
    float wheel = 0;
    bool hasAccel = false;
    Vector3 accel;
    std::vector<KeyEntry> keys;
    bool hasComposition = false;
    std::string composition;
};

// Reads the whole line before anything is injected, so a refused line gives nothing.
Frame Parse(const json& line, std::vector<std::string>& warnings) {
    // Unknown keys are ignored, and every known field is optional, so {} is a valid frame that
    // injects nothing.
    if (!line.is_object()) throw Refused{"not a JSON object"};
    CheckFinite(line);
    Frame f;
    if (auto it = line.find("touches"); it != line.end()) {
        if (!it->is_array()) throw Refused{"touches is not a list"};
        for (const json& t : *it) {
            if (!t.is_object()) throw Refused{"a touch is not an object"};
            if (!t.contains("id")) throw Refused{"a touch has no id"};
            const int id = Whole(t["id"], "a finger id");
            if (id < 0) throw Refused{"finger id " + std::to_string(id) + " is below 0"};
            if (!t.contains("phase") || !t["phase"].is_string()) throw Refused{"a touch has no phase"};
            const std::string phase = t["phase"].get<std::string>();
            TouchEntry e{id, Phase::Began, false, 0, 0};
            if (phase == "began") e.phase = Phase::Began;
            else if (phase == "moved") e.phase = Phase::Moved;
            else if (phase == "stationary") e.phase = Phase::Stationary;
            else if (phase == "ended") e.phase = Phase::Ended;
            else if (phase == "canceled") e.phase = Phase::Canceled;
            else throw Refused{"unknown phase \"" + phase + "\""};
            const bool hx = t.contains("x"), hy = t.contains("y");
            if (hx != hy) throw Refused{"a touch has only one of x and y"};
            if (hx) {
                e.hasPos = true;
                e.x = Number(t["x"], "x");
                e.y = Number(t["y"], "y");
            }
            // An ended or canceled touch may leave the position out; it then ends where the finger
            // last was.
            if ((e.phase == Phase::Began || e.phase == Phase::Moved) && !e.hasPos)
                throw Refused{"a " + phase + " touch has no x and y"};
            bool replaced = false;
            // The later entry takes the earlier one's place in the list. Finger 0 listed as began
            // and then ended in one line keeps just the end, which Input ignores for a finger that
            // is not down; a tap therefore needs two lines. An entry that gets replaced must still
            // be valid, as it was checked on its own turn.
            for (TouchEntry& old : f.touches) {
                if (old.id != id) continue;
                old = e;
                replaced = true;
                warnings.push_back("finger " + std::to_string(id) + " is listed twice; the later entry counts");
            }
            if (!replaced) f.touches.push_back(e);
        }
    }
    if (auto it = line.find("mouse"); it != line.end()) {
        if (!it->is_object()) throw Refused{"mouse is not an object"};
        f.hasMouse = true;
        const bool hx = it->contains("x"), hy = it->contains("y");
        if (hx != hy) throw Refused{"mouse has only one of x and y"};
        if (hx) {
            f.hasMousePos = true;
            f.mx = Number((*it)["x"], "mouse x");
            f.my = Number((*it)["y"], "mouse y");
        }
        if (it->contains("down")) f.down = Buttons((*it)["down"], "mouse down");
        if (it->contains("up")) f.up = Buttons((*it)["up"], "mouse up");
    }
    if (auto it = line.find("wheel"); it != line.end()) {
        f.hasWheel = true;
        f.wheel = Number(*it, "wheel");
    }
    if (auto it = line.find("acceleration"); it != line.end()) {
        if (!it->is_array() || it->size() != 3) throw Refused{"acceleration is not [x, y, z]"};
        f.hasAccel = true;
        f.accel = Vector3(Number((*it)[0], "acceleration"), Number((*it)[1], "acceleration"),
                          Number((*it)[2], "acceleration"));
    }
    if (auto it = line.find("keys"); it != line.end()) {
        if (!it->is_array()) throw Refused{"keys is not a list"};
        for (const json& k : *it) {
            if (!k.is_object() || !k.contains("code")) throw Refused{"a key has no code"};
            KeyEntry e{Whole(k["code"], "a key code"), 0, Flag(k, "up"), {}};
            if (e.code < 0) throw Refused{"key code " + std::to_string(e.code) + " is below 0"};
            if (auto c = k.find("char"); c != k.end()) {
                if (!c->is_string()) throw Refused{"a key's char is not a text"};
                const std::u16string units = ToUtf16(c->get<std::string>());
                // KeyEvent holds a single UTF-16 unit, so an empty text is refused, and so is a
                // character outside the basic plane, which takes two units.
                if (units.size() != 1) throw Refused{"a key's char is not one character"};
                e.character = units[0];
            }
            e.mods = KeyModifiers{Flag(k, "control"), Flag(k, "command"), Flag(k, "alt"), Flag(k, "shift")};
            f.keys.push_back(e);
        }
    }
    if (auto it = line.find("composition"); it != line.end()) {
        if (!it->is_string()) throw Refused{"composition is not a text"};
        f.hasComposition = true;
        f.composition = it->get<std::string>();
    }
    return f;
}

// The order is part of the result, since Input applies events as they were queued. Presses go
// before releases, so a button listed in both `down` and `up` clicks within the frame. Keys keep
// the order of the line.
void Inject(const Frame& f) {
    for (const TouchEntry& t : f.touches) {
        const Vector2 p(t.x, t.y);
        switch (t.phase) {
        case Phase::Began: Input::BeginTouch(t.id, p); break;
        case Phase::Moved: Input::MoveTouch(t.id, p); break;
        // Nothing to send: Input rests a touch by itself when no event names it.
        case Phase::Stationary: break;
        case Phase::Ended:
        case Phase::Canceled:
            // The move has to go first, because Input ignores moves of a finger that has already
            // ended.
            if (t.hasPos) Input::MoveTouch(t.id, p);
            if (t.phase == Phase::Ended) Input::EndTouch(t.id);
            else Input::CancelTouch(t.id);
            break;
        }
    }
    if (f.hasMousePos) Input::SetMousePosition(Vector2(f.mx, f.my));
    for (int b : f.down) Input::PressMouseButton(b);
    for (int b : f.up) Input::ReleaseMouseButton(b);
    if (f.hasWheel) Input::ScrollMouseWheel(f.wheel);
    if (f.hasAccel) Input::SetAcceleration(f.accel);
    for (const KeyEntry& k : f.keys) {
        // A release takes no character, so a "char" given with "up": true is checked by Parse but
        // has no effect.
        if (k.up) Input::ReleaseKey(k.code, k.mods);
        else Input::PressKey(k.code, k.character, k.mods);
    }
    if (f.hasComposition) Input::SetCompositionString(f.composition);
}

// Once the lines run out it stays installed and does nothing, so fingers and keys still held at
// the end remain held.
struct Feeder {
    std::vector<std::string> lines;
    std::string name;
    size_t next = 0;
    void operator()() {
        if (next >= lines.size()) return;
        const size_t number = next + 1;
        // `next` moves on before the line is applied, so a refused line still uses up its frame
        // and later lines keep their timing.
        const std::string& line = lines[next++];
        InputScript::Apply(line, number, name);
    }
};

}  // namespace

bool InputScript::Apply(const std::string& line, size_t number, const std::string& name) {
    // Returns before parsing, because an empty text is not valid JSON and would be logged as an
    // error.
    if (IsNullOrWhiteSpace(line)) return true;
    const std::string where = "input script " + name + " line " + std::to_string(number) + ": ";
    std::vector<std::string> warnings;
    Frame f;
    // json::out_of_range derives from json::exception, so its handler has to stand first or its
    // message would never be used.
    try {
        json parsed = json::parse(line, nullptr, true);
        f = Parse(parsed, warnings);
    } catch (const json::out_of_range&) {
        // The parser's only range failure is a number too large for a double.
        Log::Error(where + "a number is not finite; its events are dropped");
        return false;
    } catch (const json::exception&) {
        Log::Error(where + "not a JSON object; its events are dropped");
        return false;
    } catch (const Refused& r) {
        Log::Error(where + r.why + "; its events are dropped");
        return false;
    }
    // Reached only when the whole line was accepted; a refused line logs its error without the
    // warnings collected up to then.
    for (const std::string& w : warnings) Log::Warning(where + w);
    Inject(f);
    return true;
}

void InputScript::LoadText(const std::string& text, const std::string& name) {
    // Shared, not held by value, because Input copies the feed before each call. A copied Feeder
    // would advance its own `next` and replay the first line every frame.
    auto feeder = std::make_shared<Feeder>();
    feeder->name = name;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Load opens the file in binary mode, so lines ending in CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        feeder->lines.push_back(std::move(line));
    }
    Input::SetFeed([feeder] { (*feeder)(); });
}

bool InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("input script " + path + ": cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Copying an empty file sets the fail flag on `text`, not on `in`, so such a file loads as a
    // script without lines.
    if (in.bad()) {
        Log::Error("input script " + path + ": cannot be read");
        return false;
    }
    LoadText(text.str(), path);
    return true;
}

// Takes away the source of new lines; what was already injected stays, so a finger that is down
// remains down until an event or a reset clears it.
void InputScript::Stop() { Input::SetFeed(nullptr); }

}  // namespace engine
