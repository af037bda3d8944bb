#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"

#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Web/Crc32.h"

#include <cstring>
#include <mutex>
#include <new>

namespace kinetra
{
namespace
{
ValueArrayConstant* AllocateConstant(std::uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = new (allocator.Allocate(sizeof(ValueArrayConstant), 8))
        ValueArrayConstant();
    constant->m_Count = count;
    if (count != 0)
        constant->m_ValueArray.Set(static_cast<ValueConstant*>(
            allocator.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant))));
    return constant;
}

const char* const kWellKnownValueNames[kWellKnownValueCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value",
    "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD",
    "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC",
    "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue",
    "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight",
    "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet",
    "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR",
    "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ",
    "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ",
    "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX",
    "RightFootSafeX", "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY",
    "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

std::uint32_t s_WellKnownIds[kWellKnownValueCount];
std::once_flag s_WellKnownIdsBuilt;

void BuildWellKnownIds()
{
    for (std::uint32_t i = 0; i < kWellKnownValueCount; ++i)
    {
        const char* name = kWellKnownValueNames[i];
        s_WellKnownIds[i] = Crc32Final(Crc32Update(Crc32Initial(), name, std::strlen(name)));
    }
}
} // namespace

ValueArrayConstant* CreateValueArrayConstant(std::uint32_t type, std::uint32_t count,
                                             memory::Allocator& allocator)
{
    ValueArrayConstant* constant = AllocateConstant(count, allocator);
    for (std::uint32_t i = 0; i < count; ++i)
        constant->m_ValueArray[i] = ValueConstant{0, type, i};
    return constant;
}

ValueArrayConstant* CloneValueArrayConstant(const ValueConstant* source, std::uint32_t count,
                                            memory::Allocator& allocator)
{
    ValueArrayConstant* constant = AllocateConstant(count, allocator);
    if (count != 0)
        std::memcpy(constant->m_ValueArray.Get(), source, sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

int FindValueIndex(const ValueArrayConstant* constant, std::uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (std::uint32_t i = 0; i < constant->m_Count; ++i)
        if (values[i].m_ID == id)
            return static_cast<int>(i);
    return -1;
}

std::uint32_t GetWellKnownValueId(std::uint32_t index)
{
    std::call_once(s_WellKnownIdsBuilt, BuildWellKnownIds);
    return index < kWellKnownValueCount ? s_WellKnownIds[index] : 0;
}

const char* GetWellKnownValueName(std::uint32_t index)
{
    return index < kWellKnownValueCount ? kWellKnownValueNames[index] : nullptr;
}
} // namespace kinetra
