/*
 * Moves commands between an undo queue and a redo stack, newest first. Register starts a new
 * history branch by dropping whatever could still be redone.
 */
#include "client/script/Utility/CommandPool.h"

namespace Tallsheen {

// A null command leaves both histories untouched. With a limit of 2 and A, B held, registering C
// drops A.
void CommandPool::Register(std::shared_ptr<Command> command) {
    if (!command) return;
    toRedoStack.clear();
    if (toUndoDeque.Count() >= maxCommandCount) toUndoDeque.RemoveHead();
    toUndoDeque.AddTail(std::move(command));
}

void CommandPool::Undo() {
    if (toUndoDeque.Count() == 0) return;
    std::shared_ptr<Command> command = toUndoDeque.RemoveTail();
    command->Undo();
    toRedoStack.push_back(std::move(command));
}

void CommandPool::Redo() {
    if (toRedoStack.empty()) return;
    std::shared_ptr<Command> command = std::move(toRedoStack.back());
    toRedoStack.pop_back();
    command->Excute();
    // No bound check is needed: Undo freed this slot, and a Register in between would have emptied
    // the redo stack.
    toUndoDeque.AddTail(std::move(command));
}

std::string CommandPool::GetNextUndoCommandInfo() const {
    // GetTail yields null for an empty queue.
    std::shared_ptr<Command> command = toUndoDeque.GetTail();
    return command ? command->ToString() : "no command";
}

std::string CommandPool::GetNextRedoCommandInfo() const {
    return toRedoStack.empty() ? "no command" : toRedoStack.back()->ToString();
}

void CommandPool::Clear() {
    toUndoDeque.Clear();
    toRedoStack.clear();
}

std::string CommandPool::ToString() const {
    return "this pool has " + std::to_string(ToRedoCommandCount()) + " to redo command left and " +
           std::to_string(ToUndoCommandCount()) + " to undo command left";
}

}  // namespace Tallsheen
