/*
 * Keeps one map from class name to scene factory, filled by registrations and queried by name at a
 * hand-over; registering a name again replaces its factory.
 */
#include "scenes/common/SceneRegistry.h"

#include <map>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace scene_registry {

namespace {
// A function-local static is built on first use, so registrations run by other files' static
// initialisers find a ready map in any order.
std::map<std::string, Factory>& factories() {
    static std::map<std::string, Factory> map;
    return map;
}
}  // namespace

bool add(const std::string& className, Factory factory) {
    factories()[className] = std::move(factory);
    return true;
}

bool has(const std::string& className) {
    return factories().count(className) != 0;
}

eng::Scene* create(const std::string& className) {
    auto it = factories().find(className);
    if (it == factories().end()) {
        eng::reportWarning("scene " + className + " is not built yet; staying on the current screen");
        return nullptr;
    }
    return it->second();
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories()) out.push_back(name);
    return out;
}

}  // namespace scene_registry
