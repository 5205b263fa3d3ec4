#pragma once
// A routine's hook or loss subscription that is also withdrawn when the
// routine's frame goes away mid-wait (its host destroyed), so that no hook
// is ever left pointing at a routine that is gone.
#include <functional>

#include "client/net/netproto/Net.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace KrelGame::StartUp {

template <class... A>
class HookSubscription {
public:
    HookSubscription(engine::Event<A...>& event, std::function<void(A...)> handler)
        : event_(&event), id_(event.Add(std::move(handler))) {}
    ~HookSubscription() { Remove(); }
    HookSubscription(const HookSubscription&) = delete;
    HookSubscription& operator=(const HookSubscription&) = delete;

    void Remove() {
        if (event_) event_->Remove(id_);
        event_ = nullptr;
    }

private:
    engine::Event<A...>* event_;
    engine::EventHandle id_;
};

// On the connection's loss event; the connection may be destroyed first.
class LossSubscription {
public:
    explicit LossSubscription(std::function<void()> handler)
        : net_(&Network::Net::Instance()), id_(net_->OnDisconnectHandler.Add(std::move(handler))) {}
    ~LossSubscription() { Remove(); }
    LossSubscription(const LossSubscription&) = delete;
    LossSubscription& operator=(const LossSubscription&) = delete;

    void Remove() {
        if (Network::Net* net = net_.Get()) net->OnDisconnectHandler.Remove(id_);
        net_ = nullptr;
    }

private:
    engine::Ref<Network::Net> net_;
    engine::EventHandle id_;
};

}  // namespace KrelGame::StartUp
