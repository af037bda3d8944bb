#pragma once

#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// The script-side handle of an engine shader: found by name, and the source of the property
// ids that every material and shader property access takes.
class Shader : public Object
{
    QUENIX_CLASS(Shader, Object);

public:
    Shader() = default;

    // Null when no shader has the name.
    static Quenix::Ref<Shader> Find(const Quenix::String& name);
    // -1 for a null name; the same text always gives the same id.
    static std::int32_t PropertyToID(const Quenix::String& name);

    bool get_isSupported();
};
} // namespace VeltaEngine
