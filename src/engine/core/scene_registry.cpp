/*
 * Maps names to factories and turns a factory that throws into a logged null result, so callers
 * meet one kind of failure.
 */
#include "engine/core/scene_registry.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

namespace engine {

// A known name gets the new factory; an empty factory is ignored and leaves the earlier one in
// place.
void SceneRegistry::add(std::string name, Factory factory) {
    if (!factory) return;
    factories_[std::move(name)] = std::move(factory);
}

void SceneRegistry::remove(std::string_view name) {
    auto it = factories_.find(name);
    if (it != factories_.end()) factories_.erase(it);
}

bool SceneRegistry::has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

std::unique_ptr<Node> SceneRegistry::instantiate(std::string_view name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    try {
        // A factory may also return null itself; callers see the same result, but nothing is
        // logged.
        return it->second();
    } catch (const std::exception& e) {
        log_error("cannot build " + std::string(name) + ": " + e.what());
    } catch (...) {
        log_error("cannot build " + std::string(name));
    }
    return nullptr;
}

// Runs the factory and destroys the result at once, so it costs a full build and repeats the
// factory's side effects.
bool SceneRegistry::can_instantiate(std::string_view name) const { return instantiate(name) != nullptr; }

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [k, v] : factories_) out.push_back(k);
    return out;
}

}  // namespace engine
