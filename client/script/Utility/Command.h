#pragma once
// Base of undoable commands.
#include <string>

namespace Tallsheen {

class Command {
public:
    virtual ~Command() = default;
    virtual void Excute() {}
    virtual void Undo() {}
    virtual std::string ToString() const { return "This is a command without info"; }
};

}  // namespace Tallsheen
