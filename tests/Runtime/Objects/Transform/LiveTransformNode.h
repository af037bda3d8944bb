#pragma once

#include "Runtime/Objects/Transform/Transform.h"

// A game object with a fresh transform of the class under parent (local values kept), awake,
// and active unless asked otherwise.
Transform* MakeLiveNode(const char* name, Transform* parent = nullptr, bool active = true,
                        const TypeRecord& transformClass = Transform::s_TypeRecord);
