/*
 * Lets a sender hand an IMessage to an unknown receiver class.
 */
#pragma once
#include "client/script/Framework/Interfaces/IMessage.h"

class IView {
public:
    virtual ~IView() = default;
    virtual void OnMessage(const IMessage& message) = 0;
};
