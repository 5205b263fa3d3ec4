/*
 * Ties a component to its GameObject while it is being constructed and forwards name, tag and
 * transform to that owner. The owner travels through a thread-local pointer, which
 * ConstructingOwner must set before the Component constructor runs. Without an owner, the
 * accessors fall back to the object's own name, a fixed tag or null.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
thread_local GameObject* t_constructingOwner = nullptr;
}

namespace detail {
// Saving the previous owner lets constructions nest: when a component's constructor creates
// another object, the outer owner returns afterwards.
ConstructingOwner::ConstructingOwner(GameObject* go) : previous(t_constructingOwner) { t_constructingOwner = go; }
ConstructingOwner::~ConstructingOwner() { t_constructingOwner = previous; }
GameObject* CurrentConstructingOwner() { return t_constructingOwner; }
}  // namespace detail

Component::Component() : gameObject_(t_constructingOwner) { SetObjectKind(ObjectKind::Component); }

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
    else Object::SetName(std::move(name));
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

}  // namespace engine
