/*
 * A behaviour that ignores messages until a subclass overrides OnMessage.
 */
#pragma once
#include "client/script/Framework/Core/Base.h"
#include "client/script/Framework/Interfaces/IView.h"

class View : public Base, public IView {
public:
    void OnMessage(const IMessage& message) override {}
};
