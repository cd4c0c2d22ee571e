#pragma once
// Named scenes and modules: each name maps to a factory that builds the node. The game
// registers its screens here at start; the loading screen asks whether each module it
// needs can be built, and scene switches go by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;

    // A later registration under the same name replaces the earlier one.
    void add(std::string name, Factory factory);
    void remove(std::string_view name);
    bool has(std::string_view name) const;
    // nullptr for an unknown name or a factory that built nothing (or threw).
    std::unique_ptr<Node> instantiate(std::string_view name) const;
    // Builds the node and throws it away: true when that worked.
    bool can_instantiate(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
