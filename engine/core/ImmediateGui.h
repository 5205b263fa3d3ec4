#pragma once
// A headless immediate-mode interface: windows, labels and buttons drawn by
// code every frame. Nothing is rendered; each frame's widgets are recorded so
// that tests can read them, and presses come from Press() (tests, input) or,
// when nobody is there to press, from the unattended answer setting.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GuiRect&) const = default;
};

// How a label draws its text.
struct GuiStyle {
    int32_t fontSize = 0;  // 0: the skin's size
    Color textColor = Color::white;
};

class ImmediateGui {
public:
    enum class Kind { Window, Label, Button };
    struct Widget {
        Kind kind;
        int32_t windowId;  // the window it sits in; -1 outside any window
        GuiRect rect;      // content rectangles are in the window's coordinates
        std::string text;
        int32_t fontSize;
        Color textColor;
    };

    // Draws a window and its content; answers its rectangle (moved when dragged).
    static GuiRect Window(int32_t id, GuiRect rect, const std::function<void(int32_t)>& content,
                          std::string_view title, int32_t fontSize = 0);
    static void Label(GuiRect rect, std::string_view text, int32_t fontSize = 0);
    static void Label(GuiRect rect, std::string_view text, const GuiStyle& style);
    // True in the draw that takes a pending press of a button with this text.
    static bool Button(GuiRect rect, std::string_view text, int32_t fontSize = 0);
    // Lets the whole current window be dragged.
    static void DragWindow();

    // Presses the button with this text at its next draw.
    static void Press(std::string_view buttonText);
    // A button text pressed automatically whenever such a button is drawn (unattended runs); empty: none.
    static void SetUnattendedAnswer(std::string_view buttonText);
    static const std::string& UnattendedAnswer();

    // The widgets drawn in the latest frame that drew any.
    static std::vector<Widget> Drawn();
    static bool IsDrawn(std::string_view text);
    static void ResetForTests();
};

}  // namespace engine
