#pragma once
// The state of an asynchronous operation, polled by whoever started it.
namespace KrelGame::Network {

class IAsyncResult {
public:
    virtual ~IAsyncResult() = default;
    virtual bool IsCompleted() const = 0;
    virtual bool CompletedSynchronously() const = 0;
};

}  // namespace KrelGame::Network
