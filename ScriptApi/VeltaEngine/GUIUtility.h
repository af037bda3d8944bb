#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine
{
// The immediate-mode GUI's helpers; here only the system clipboard's text.
class GUIUtility : public Quenix::Object
{
    QUENIX_CLASS(GUIUtility, Quenix::Object);

public:
    static Quenix::String get_systemCopyBuffer();
    static void set_systemCopyBuffer(const Quenix::String& value);
};
} // namespace VeltaEngine
