/*
 * Holds a name fixed at construction plus a body and an optional type that can be replaced later.
 * It owns all three, and the getters return views into the message.
 */
#pragma once
#include <any>
#include <optional>
#include <string>

#include "client/script/Framework/Interfaces/IMessage.h"

class Message : public IMessage {
public:
    explicit Message(std::string name) : m_name(std::move(name)) {}
    Message(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}
    Message(std::string name, std::any body, std::optional<std::string> type)
        : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

    const std::string& Name() const override { return m_name; }
    const std::any& Body() const override { return m_body; }
    void SetBody(std::any body) override { m_body = std::move(body); }
    /* Null means that no type was set, which differs from an empty one. The pointer leads into
       this message and must not outlive it. */
    const std::string* Type() const override { return m_type ? &*m_type : nullptr; }
    void SetType(std::string type) override { m_type = std::move(type); }
    std::string ToString() const override;

private:
    std::string m_name;
    std::optional<std::string> m_type;
    std::any m_body;
};
