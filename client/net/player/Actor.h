#pragma once
// An actor as the scripts see it. Nothing in the client makes one; the
// scripts can wrap one in a view and read it back.
#include <memory>
#include <string>

namespace KrelGame::Network {

class Actor {
public:
    class LuaActor* _lua_actor = nullptr;
    int _id = 0;
    std::string _name;
};

class LuaActor {
public:
    explicit LuaActor(Actor* actor) : _actor(actor) {}
    Actor* actor() const { return _actor; }

private:
    Actor* _actor;
};

class ActorManager {
public:
    static ActorManager* Instance() {
        static ActorManager instance;
        return &instance;
    }
};

}  // namespace KrelGame::Network
