#pragma once

#include <cstdint>

class GameObject;

// Creates, names and activates a game object and adds the named components, up to a null
// name; refusals are logged.
GameObject* CreateGameObjectWithComponents(const char* name, const char* firstClassName, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, std::uint32_t hideFlags,
                                          const char* firstClassName, ...);

// The script-side constructor: a game object with one Transform, named "New Game Object" when
// the name is null.
GameObject* CreateGameObjectNamed(const char* name);
