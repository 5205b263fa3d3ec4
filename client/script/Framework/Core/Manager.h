#pragma once
#include "client/script/Framework/Core/Base.h"

// Base of the framework managers registered on the root object.
class Manager : public Base {
public:
    void Start() override {}
    void Update() override {}
};
