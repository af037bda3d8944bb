#include "tests/ScriptApi/Bridge/ScriptingBridgeTestClasses.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace Game
{
using Quenix::Ref;
using namespace Quenix::Literals;

void BridgeProbe::Run(const Ref<VeltaEngine::Object>& target)
{
    using VeltaEngine::Matrix4x4;
    using VeltaEngine::Quaternion;
    using VeltaEngine::Vector3;
    const Vector3 a(1.0f, 2.0f, 3.0f);
    const Vector3 b(-2.0f, 0.5f, 4.0f);
    const Quaternion turn = Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f);
    const Vector3 turned = turn * Vector3::CrossProduct(a, b);
    const Matrix4x4 trs = Matrix4x4::FromTranslationRotationScale(a, turn, Vector3(2.0f, 2.0f, 2.0f));
    const Vector3 moved = trs.TransformPointAffine(b);
    s_LastLength = (turned + moved).GetLength();

    target->set_name("Renamed by script"_qs);
    if (!(target->get_name() == "Renamed by script"_qs))
        Quenix::Throw<System::InvalidOperationException>("rename did not stick"_qs);
    VeltaEngine::Object::DestroyImmediate(target);
    if (VeltaEngine::Object::IsAlive(target.Get()))
        Quenix::Throw<System::InvalidOperationException>("object still alive"_qs);
    Quenix::Throw<System::InvalidOperationException>("probe failed"_qs);
}

std::int32_t BridgeProbe::Add(std::int32_t a, std::int32_t b)
{
    ++s_Calls;
    s_LastSum = a + b;
    return s_LastSum;
}

void BridgeProbe::TwoParameters(std::int32_t, std::int32_t)
{
    ++s_Calls;
}

void BridgeProbe::NoParameters()
{
    ++s_Calls;
}

void BridgeProbe::CallUnregisteredWrapper()
{
    VeltaEngine::InternalCall<"VeltaEngine.iOS.LocalNotification::get_userInfo()",
                              Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(nullptr);
}

void BridgeProbe::CallEnsureRunningOnMainThread()
{
    VeltaEngine::Object::EnsureRunningOnMainThread();
}

Quenix::String BridgeProbe::NameOf(const Ref<VeltaEngine::Object>& target)
{
    return target->get_name();
}

const Quenix::ClassInfo& BridgeProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&BridgeProbe::Run>("Run"),
        DescribeMethod<&BridgeProbe::Add>("Add"),
        DescribeMethod<&BridgeProbe::TwoParameters>("TwoParameters"),
        DescribeMethod<&BridgeProbe::NoParameters>("NoParameters"),
        DescribeMethod<&BridgeProbe::CallUnregisteredWrapper>("CallUnregisteredWrapper"),
        DescribeMethod<&BridgeProbe::CallEnsureRunningOnMainThread>("CallEnsureRunningOnMainThread"),
        DescribeMethod<&BridgeProbe::NameOf>("NameOf"),
    };
    static const ClassInfo info = DescribeClass<BridgeProbe>("Game", "BridgeProbe", methods);
    return info;
}
const Quenix::ClassInfo& CycleWrapper::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&CycleWrapper::partner, "partner", kFieldPublic)};
    static const ClassInfo info = DescribeClass<CycleWrapper>("Game", "CycleWrapper", fields);
    return info;
}

const Quenix::ClassInfo& CyclePartner::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&CyclePartner::wrapper, "wrapper", kFieldPublic)};
    static const ClassInfo info = DescribeClass<CyclePartner>("Game", "CyclePartner", fields);
    return info;
}
namespace
{
void ThrowForCyclePartner(const Ref<System::Type>& type)
{
    ++AttributeProbe::s_Calls;
    if (Quenix::ClassFromType(type.Get()) == &CyclePartner::StaticClass())
        Quenix::Throw<System::InvalidOperationException>("no attributes"_qs);
}
} // namespace

Ref<System::Type> AttributeProbe::ParentDisallowing(const Ref<System::Type>& type)
{
    ThrowForCyclePartner(type);
    return Quenix::TypeOf(&BridgeProbe::StaticClass());
}

Quenix::Array<Ref<System::Type>> AttributeProbe::Required(const Ref<System::Type>& type)
{
    ThrowForCyclePartner(type);
    return Quenix::Array<Ref<System::Type>>::Of({type, Quenix::TypeOf(&CycleWrapper::StaticClass())});
}

std::int32_t AttributeProbe::Order(const Ref<System::Type>& type)
{
    ThrowForCyclePartner(type);
    return 42;
}

const Quenix::ClassInfo& AttributeProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&AttributeProbe::ParentDisallowing>("ParentDisallowing"),
        DescribeMethod<&AttributeProbe::Required>("Required"),
        DescribeMethod<&AttributeProbe::Order>("Order"),
    };
    static const ClassInfo info = DescribeClass<AttributeProbe>("Game", "AttributeProbe", methods);
    return info;
}
} // namespace Game

void RegisterBridgeTestClasses()
{
    Quenix::RegisterImage("Game.dll").AddClass(Game::BridgeProbe::StaticClass());
    Quenix::RegisterImage("Game.dll").AddClass(Game::AttributeProbe::StaticClass());
}
