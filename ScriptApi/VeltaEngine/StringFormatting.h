#pragma once

#include "Platform/Quenix/QuenixFwd.h"

namespace VeltaEngine
{
// The text forms of the value types: the class library's composite formatting.
class StringFormatting
{
public:
    static Quenix::String Format(const Quenix::String& format, const Quenix::Array<Quenix::Ref<Quenix::Object>>& arguments);
};
} // namespace VeltaEngine
