#pragma once
// A label of the rich-text package: inline markup such as <color=...> takes
// no room when measured.
#include <string>

#include "engine/ui/Label.h"

namespace engine {

class RichLabel : public Label {
protected:
    std::string MeasuredText() const override;
};

}  // namespace engine
