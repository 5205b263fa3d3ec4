#pragma once
// Raised for an object template or scene document that cannot be read: not JSON, not one of ours, too deep or too
// big, a value of the wrong kind, an unknown component type, a reference to an id that is not in the document.
// The message says where ("object 'Panel/Title': component 'Label': field 'text': ...").
#include <stdexcept>
#include <string>

namespace engine {

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
