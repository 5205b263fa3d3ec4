#pragma once
// A command class as the controller keeps it: its identity and a way to make
// a fresh instance for each execution. A class that is no ICommand is still
// made (and dropped) when its name is sent.
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "client/script/Framework/Interfaces/ICommand.h"

class CommandType {
public:
    struct Instance {
        std::shared_ptr<void> holder;
        ICommand* command = nullptr;  // null when the class is no ICommand
    };

    template <class T>
    static CommandType Of() {
        CommandType t(typeid(T));
        t.create_ = [] {
            auto p = std::make_shared<T>();
            Instance inst;
            if constexpr (std::is_base_of_v<ICommand, T>) inst.command = p.get();
            inst.holder = std::move(p);
            return inst;
        };
        return t;
    }

    std::type_index type() const { return type_; }
    Instance Create() const { return create_ ? create_() : Instance{}; }
    bool operator==(const CommandType& o) const { return type_ == o.type_; }

private:
    explicit CommandType(std::type_index type) : type_(type) {}
    std::type_index type_;
    std::function<Instance()> create_;
};
