#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace System
{
class Type;
}

namespace VeltaEngine
{
// Marks a behaviour's GUI method with the displays (a bit mask) whose events it receives.
class GUITargetAttribute : public Quenix::Object
{
    QUENIX_CLASS(GUITargetAttribute, Quenix::Object);

public:
    GUITargetAttribute() = default;
    explicit GUITargetAttribute(std::int32_t mask) : displayMask(mask) {}

    // Called by the engine: the display mask of the named instance method of the type, or -1
    // when the type has no such method or the method no such attribute.
    static std::int32_t GetGUITargetAttrValue(const Quenix::Ref<System::Type>& type, const Quenix::String& methodName);

    std::int32_t displayMask = -1;
};
} // namespace VeltaEngine
