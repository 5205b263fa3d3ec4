#pragma once
// A label of the rich-text package (inline markup such as <color=...>). It
// holds its text; markup, layout and drawing come with the canvas.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {

class RichLabel : public Behaviour {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_ = std::string(text); }

private:
    std::string text_;
};

}  // namespace engine
