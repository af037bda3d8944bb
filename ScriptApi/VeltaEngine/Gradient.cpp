#include "ScriptApi/VeltaEngine/Gradient.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Gradient::Gradient()
{
    InternalCall<"VeltaEngine.Gradient::Init()", void(Quenix::Object*)>::Invoke(this);
}

Gradient::~Gradient()
{
    try
    {
        InternalCall<"VeltaEngine.Gradient::Cleanup()", void(Quenix::Object*)>::Invoke(this);
    }
    catch (...)
    {
    }
}

const Quenix::ClassInfo& Gradient::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Gradient::m_Ptr, "m_Ptr", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Gradient>("VeltaEngine", "Gradient", fields);
    return info;
}
} // namespace VeltaEngine
