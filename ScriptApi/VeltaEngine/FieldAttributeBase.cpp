#include "ScriptApi/VeltaEngine/FieldAttributeBase.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& FieldAttributeBase::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = []
    {
        Quenix::ClassInfo described = Quenix::DescribeClass<FieldAttributeBase>(
            "VeltaEngine", "FieldAttributeBase", Quenix::Flags(Quenix::kClassAbstract));
        described.parent = &Quenix::Corlib::Attribute();
        return described;
    }();
    return info;
}
} // namespace VeltaEngine
