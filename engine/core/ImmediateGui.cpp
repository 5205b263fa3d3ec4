/*
 * Keeps a list of the widgets drawn in one frame and answers buttons by matching their text.
 * Windows, labels and buttons go through Record, which empties the list at the first draw of a new
 * frame. Window sets the current window id while its content runs, so that widgets inside carry
 * it. The shared state has no lock, so calls from different threads must not overlap.
 */
#include "engine/core/ImmediateGui.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
    int64_t frame = -1;
    std::vector<ImmediateGui::Widget> drawn;
    std::vector<std::string> pending;
    std::string unattended;
    int32_t currentWindow = -1;
};
State& S() {
    static State s;
    return s;
}
void Record(ImmediateGui::Kind kind, GuiRect rect, std::string_view text, int32_t fontSize,
            Color textColor = Color::white) {
    State& s = S();
    const int64_t frame = Time::frameCount();
    if (frame != s.frame) {
        s.frame = frame;
        s.drawn.clear();
    }
    s.drawn.push_back({kind, kind == ImmediateGui::Kind::Window ? -1 : s.currentWindow, rect, std::string(text), fontSize, textColor});
}
}  // namespace

GuiRect ImmediateGui::Window(int32_t id, GuiRect rect, const std::function<void(int32_t)>& content,
                             std::string_view title, int32_t fontSize) {
    Record(Kind::Window, rect, title, fontSize);
    // Record stores -1 for a window, so its own id is filled in here, before the content appends
    // more widgets and back() changes.
    S().drawn.back().windowId = id;
    // Restoring the outer id lets windows nest: after window 2 closes inside window 1, later
    // labels belong to 1 again.
    const int32_t outer = S().currentWindow;
    S().currentWindow = id;
    if (content) content(id);
    S().currentWindow = outer;
    return rect;
}

void ImmediateGui::Label(GuiRect rect, std::string_view text, int32_t fontSize) {
    Record(Kind::Label, rect, text, fontSize);
}

void ImmediateGui::Label(GuiRect rect, std::string_view text, const GuiStyle& style) {
    Record(Kind::Label, rect, text, style.fontSize, style.textColor);
}

bool ImmediateGui::Button(GuiRect rect, std::string_view text, int32_t fontSize) {
    Record(Kind::Button, rect, text, fontSize);
    State& s = S();
    auto it = std::find(s.pending.begin(), s.pending.end(), text);
    if (it != s.pending.end()) {
        // One draw takes one press, so two presses of the same text need two draws.
        s.pending.erase(it);
        return true;
    }
    // Unlike a press, this answer is not used up.
    return !s.unattended.empty() && s.unattended == text;
}

void ImmediateGui::DragWindow() {}

void ImmediateGui::Press(std::string_view buttonText) { S().pending.emplace_back(buttonText); }

void ImmediateGui::SetUnattendedAnswer(std::string_view buttonText) { S().unattended = std::string(buttonText); }

const std::string& ImmediateGui::UnattendedAnswer() { return S().unattended; }

// Widgets drawn in frame 10 can still be read in frame 11; in frame 12 the result is empty.
std::vector<ImmediateGui::Widget> ImmediateGui::Drawn() {
    // What was drawn in this frame or the one before; older draws are gone.
    if (S().frame < Time::frameCount() - 1) return {};
    return S().drawn;
}

bool ImmediateGui::IsDrawn(std::string_view text) {
    const auto d = Drawn();
    return std::any_of(d.begin(), d.end(), [&](const Widget& w) { return w.text == text; });
}

void ImmediateGui::ResetForTests() { S() = State{}; }

}  // namespace engine
