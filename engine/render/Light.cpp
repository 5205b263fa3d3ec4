/*
 * Each light joins one shared list when constructed and leaves it when destroyed; the list itself
 * is never freed.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*>* all = new std::vector<Light*>;
    return *all;
}
}  // namespace

Light::Light() { Lights().push_back(this); }
Light::~Light() { std::erase(Lights(), this); }
const std::vector<Light*>& Light::All() { return Lights(); }

}  // namespace engine
