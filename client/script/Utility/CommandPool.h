#pragma once
// Undo and redo over a bounded history of executed commands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/script/Utility/Command.h"
#include "client/script/Utility/Deque.h"

namespace Tallsheen {

class CommandPool {
public:
    CommandPool() : CommandPool(1) {}
    // At least one command is kept.
    explicit CommandPool(int32_t maxCommandCount) : maxCommandCount(maxCommandCount < 1 ? 1 : maxCommandCount) {}

    // The command has been executed by the caller.
    void Register(std::shared_ptr<Command> command);
    void Undo();
    void Redo();
    std::string GetNextUndoCommandInfo() const;
    std::string GetNextRedoCommandInfo() const;
    int32_t ToUndoCommandCount() const { return toUndoDeque.Count(); }
    int32_t ToRedoCommandCount() const { return static_cast<int32_t>(toRedoStack.size()); }
    int32_t TotalCommandCount() const { return toUndoDeque.Count(); }
    void Clear();
    std::string ToString() const;

private:
    Deque<std::shared_ptr<Command>> toUndoDeque;
    std::vector<std::shared_ptr<Command>> toRedoStack;
    int32_t maxCommandCount;
};

}  // namespace Tallsheen
