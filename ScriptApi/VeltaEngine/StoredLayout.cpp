#include "ScriptApi/VeltaEngine/StoredLayout.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
StoredLayout::StoredLayout()
    : topLevel(Quenix::New<LayoutGroup>()), groupStack(Quenix::List<Quenix::Ref<LayoutGroup>>::New()),
      windows(Quenix::New<LayoutGroup>())
{
    groupStack.Add(topLevel);
}

const Quenix::ClassInfo& StoredLayout::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&StoredLayout::topLevel, "topLevel", kFieldPublic),
        DescribeField(&StoredLayout::groupStack, "groupStack", kFieldPublic),
        DescribeField(&StoredLayout::windows, "windows", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<StoredLayout>("VeltaEngine", "StoredLayout", fields);
    return info;
}
} // namespace VeltaEngine
