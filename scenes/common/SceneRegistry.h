#pragma once
// Scenes by class name, so that a hand-over can name a scene that lives in another part of the
// game (or is not built yet). Each screen registers its factory from its own source file.

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

namespace scene_registry {

using Factory = std::function<eng::Scene*()>;

bool add(const std::string& className, Factory factory);
bool has(const std::string& className);
// Builds the scene, or reports the missing scene (a warning) and returns null.
eng::Scene* create(const std::string& className);
std::vector<std::string> names();

}  // namespace scene_registry

// Registers `Class::createScene` under the class's name; put it in the screen's source file.
#define QUILLOWEN_REGISTER_SCENE(Class) \
    static const bool Class##_registered = ::scene_registry::add(#Class, [] { return Class::createScene(); })
