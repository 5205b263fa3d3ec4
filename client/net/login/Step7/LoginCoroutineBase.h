#pragma once
// Base of the login routines. A closed routine is not stopped from outside:
// it sees the flag at its next check and ends itself.
#include <memory>

namespace KrelGame::StartUp {

class LoginCoroutineBase : public std::enable_shared_from_this<LoginCoroutineBase> {
public:
    virtual ~LoginCoroutineBase() = default;

    void Close() {
        _canceled = true;
        OnCancel();
    }
    virtual void OnCancel() {}
    bool Canceled() const { return _canceled; }

protected:
    bool _canceled = false;
};

}  // namespace KrelGame::StartUp
