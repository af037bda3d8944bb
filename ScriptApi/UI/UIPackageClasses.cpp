#include "ScriptApi/UI/UIPackageClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/UI/Dropdown.h"
#include "ScriptApi/UI/EventDispatch.h"
#include "ScriptApi/UI/LayoutGroupBase.h"
#include "ScriptApi/UI/LayoutRebuildQueue.h"
#include "ScriptApi/UI/ReusePool.h"
#include "ScriptApi/UI/UniqueIndexedList.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/UIVertex.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

namespace VeltaEngine::UI
{
namespace
{
// The class whose static fields are the pools of the seven list pool instances.
class SharedListPools final : public Quenix::Object
{
    QUENIX_CLASS(SharedListPools, Quenix::Object);
};
} // namespace

const Quenix::ClassInfo& SharedListPools::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&SharedListPool<Ref<Quenix::Object>>::s_Pool, "s_ObjectListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<std::int32_t>::s_Pool, "s_IntListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<Color32>::s_Pool, "s_Color32ListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<Vector2>::s_Pool, "s_Vector2ListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<Vector3>::s_Pool, "s_Vector3ListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<Vector4>::s_Pool, "s_Vector4ListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<UIVertex>::s_Pool, "s_UIVertexListPool", kFieldPrivate),
        DescribeStaticField(&SharedListPool<Ref<Component>>::s_Pool, "s_ComponentListPool", kFieldPrivate),
        DescribeStaticField(&EventSystems::EventDispatch::s_HandlerListPool, "s_HandlerListPool", kFieldPrivate),
        DescribeStaticField(&EventSystems::EventDispatch::s_TransformChain, "s_TransformChain", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<SharedListPools>("VeltaEngine.UI", "SharedListPools", fields);
    return info;
}
} // namespace VeltaEngine::UI

void RegisterUIPackageClasses(Quenix::Image& image)
{
    using namespace VeltaEngine::UI;
    image.AddClass(UniqueIndexedListCore::StaticClass());
    image.AddClass(SharedListPools::StaticClass());
    image.AddClass(LayoutRebuildQueue::StaticClass());
    image.AddClass(LayoutGroupBase::StaticClass());
    image.AddClass(Dropdown::StaticClass());
}
