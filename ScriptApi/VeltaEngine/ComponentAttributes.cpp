#include "ScriptApi/VeltaEngine/ComponentAttributes.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
namespace
{
template <class A>
Quenix::ClassInfo DescribeAttributeClass(const char* name)
{
    Quenix::ClassInfo info =
        Quenix::DescribeClass<A>("VeltaEngine", name, Quenix::Flags(Quenix::kClassSealed));
    info.parent = &Quenix::Corlib::Attribute();
    return info;
}
} // namespace

const Quenix::ClassInfo& RequiredComponentsAttribute::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        DescribeAttributeClass<RequiredComponentsAttribute>("RequiredComponentsAttribute");
    return info;
}

const Quenix::ClassInfo& SinglePerGameObjectAttribute::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        DescribeAttributeClass<SinglePerGameObjectAttribute>("SinglePerGameObjectAttribute");
    return info;
}

const Quenix::ClassInfo& RunsInEditorAttribute::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        DescribeAttributeClass<RunsInEditorAttribute>("RunsInEditorAttribute");
    return info;
}

const Quenix::ClassInfo& DefaultExecutionOrder::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        DescribeAttributeClass<DefaultExecutionOrder>("DefaultExecutionOrder");
    return info;
}
const Quenix::ClassInfo& ComponentMenuAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ComponentMenuAttribute::menuPath, "menuPath", kFieldPrivate),
        DescribeField(&ComponentMenuAttribute::order, "order", kFieldPrivate),
    };
    static const ClassInfo info = [] {
        ClassInfo described = DescribeClass<ComponentMenuAttribute>("VeltaEngine", "ComponentMenuAttribute", fields,
                                                                    Flags(kClassSealed));
        described.parent = &Corlib::Attribute();
        return described;
    }();
    return info;
}
} // namespace VeltaEngine
