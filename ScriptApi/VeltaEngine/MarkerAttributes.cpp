#include "ScriptApi/VeltaEngine/MarkerAttributes.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine
{
namespace
{
template <class A, class... Parts>
Quenix::ClassInfo DescribeAttribute(const char* name, const Parts&... parts)
{
    Quenix::ClassInfo info =
        Quenix::DescribeClass<A>("VeltaEngine", name, parts..., Quenix::Flags(Quenix::kClassSealed));
    info.parent = &Quenix::Corlib::Attribute();
    return info;
}
} // namespace

DocDefaultValueAttribute::DocDefaultValueAttribute(const Quenix::String& defaultValue) : value(defaultValue) {}

const Quenix::String& DocDefaultValueAttribute::get_Value() const
{
    return value;
}

bool DocDefaultValueAttribute::Equals(Quenix::Object* other)
{
    auto* attribute = dynamic_cast<DocDefaultValueAttribute*>(other);
    if (attribute == nullptr)
        return false;
    if (value == nullptr)
        return attribute->value == nullptr;
    return value == attribute->value;
}

std::int32_t DocDefaultValueAttribute::GetHashCode()
{
    return value == nullptr ? Quenix::Object::GetHashCode() : value.GetHashCode();
}

const Quenix::ClassInfo& StructAlignmentAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&StructAlignmentAttribute::alignment, "alignment", kFieldPublic),
    };
    static const ClassInfo info = DescribeAttribute<StructAlignmentAttribute>("StructAlignmentAttribute", fields);
    return info;
}

const Quenix::ClassInfo& ImageEffectOpaque::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = DescribeAttribute<ImageEffectOpaque>("ImageEffectOpaque");
    return info;
}

const Quenix::ClassInfo& ImageEffectTransformsToLDR::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = DescribeAttribute<ImageEffectTransformsToLDR>("ImageEffectTransformsToLDR");
    return info;
}

const Quenix::ClassInfo& ImageEffectInSceneView::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = DescribeAttribute<ImageEffectInSceneView>("ImageEffectInSceneView");
    return info;
}

const Quenix::ClassInfo& DocDefaultValueAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&DocDefaultValueAttribute::value, "value", kFieldPrivate),
    };
    static const ClassInfo info = DescribeAttribute<DocDefaultValueAttribute>("DocDefaultValueAttribute", fields);
    return info;
}

const Quenix::ClassInfo& DocExcludeAttribute::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = DescribeAttribute<DocExcludeAttribute>("DocExcludeAttribute");
    return info;
}
} // namespace VeltaEngine
