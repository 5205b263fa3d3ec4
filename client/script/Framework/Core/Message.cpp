/*
 * Renders a message as three lines of text: name, body and type.
 */
#include "client/script/Framework/Core/Message.h"

#include <cstdint>

#include "engine/core/Format.h"

namespace {
// Bodies are any object; the common value kinds print as themselves.
std::string BodyText(const std::any& body) {
    if (!body.has_value()) return "null";
    // The pointer form of any_cast returns null unless the stored type matches exactly, with no
    // conversions, so an int64_t never matches the int32_t case.
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "null";
    if (auto* i = std::any_cast<int32_t>(&body)) return std::to_string(*i);
    if (auto* l = std::any_cast<int64_t>(&body)) return std::to_string(*l);
    if (auto* d = std::any_cast<double>(&body)) return engine::Format("{0}", *d);
    if (auto* f = std::any_cast<float>(&body)) return engine::Format("{0}", *f);
    if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
    // Other types print only their type name, whose spelling depends on the compiler.
    return body.type().name();
}
}  // namespace

// Name "A" with the int32_t body 7 and no type gives "Notification Name: A", "Body:7" and
// "Type:null".
std::string Message::ToString() const {
    return "Notification Name: " + m_name + "\nBody:" + BodyText(m_body) + "\nType:" + (m_type ? *m_type : "null");
}
