#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "Platform/Quenix/SystemType.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace Game
{
// The bridge tests' script class, in "Game.dll".
class BridgeProbe : public Quenix::Object
{
    QUENIX_CLASS(BridgeProbe, Quenix::Object);

public:
    static inline std::int32_t s_Calls = 0;
    static inline std::int32_t s_LastSum = 0;
    static inline float s_LastLength = 0.0f;

    // Computes with vectors, quaternions and matrices, renames the target to "Renamed by
    // script", destroys it and throws InvalidOperationException "probe failed".
    static void Run(const Quenix::Ref<VeltaEngine::Object>& target);
    static std::int32_t Add(std::int32_t a, std::int32_t b);
    static void TwoParameters(std::int32_t a, std::int32_t b);
    static void NoParameters();
    // Calls a wrapper whose family is not registered.
    static void CallUnregisteredWrapper();
    static void CallEnsureRunningOnMainThread();
    static Quenix::String NameOf(const Quenix::Ref<VeltaEngine::Object>& target);
};
} // namespace Game

namespace Game
{
// A wrapper and a script object that refer to each other: a cycle through an engine object.
class CycleWrapper : public VeltaEngine::Object
{
    QUENIX_CLASS(CycleWrapper, VeltaEngine::Object);

public:
    Quenix::Ref<Quenix::Object> partner;
};

class CyclePartner : public Quenix::Object
{
    QUENIX_CLASS(CyclePartner, Quenix::Object);

public:
    Quenix::Ref<CycleWrapper> wrapper;
};
} // namespace Game

namespace Game
{
// Stands for the script side's attribute helper: answers for any type except CyclePartner's,
// for which every query throws InvalidOperationException "no attributes".
class AttributeProbe : public Quenix::Object
{
    QUENIX_CLASS(AttributeProbe, Quenix::Object);

public:
    static inline std::int32_t s_Calls = 0;

    // typeof(BridgeProbe).
    static Quenix::Ref<System::Type> ParentDisallowing(const Quenix::Ref<System::Type>& type);
    // { the asked type, typeof(CycleWrapper) }.
    static Quenix::Array<Quenix::Ref<System::Type>> Required(const Quenix::Ref<System::Type>& type);
    // 42.
    static std::int32_t Order(const Quenix::Ref<System::Type>& type);
};
} // namespace Game
