#pragma once

// Script classes whose fields exercise the script-field transfer: one per layout or rule under
// test, registered in "Game.dll" (and, where the engine image lacks them, the callback
// interface and the private-fields attribute in "VeltaEngine.dll").
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
class ISerializationCallbackReceiver
{
    QUENIX_INTERFACE(ISerializationCallbackReceiver);

public:
    virtual ~ISerializationCallbackReceiver() = default;
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

class SerializePrivateVariables : public Quenix::Object
{
    QUENIX_CLASS(SerializePrivateVariables, Quenix::Object);
};
} // namespace VeltaEngine

namespace Game
{
enum class SfSmallEnum : std::uint8_t
{
    A = 0,
    B = 7,
};
QUENIX_ENUM(SfSmallEnum);

enum class SfWideEnum : std::int64_t
{
    A = 0,
};
QUENIX_ENUM(SfWideEnum);

// A serializable structure with a nested structure inside.
struct SfOffset
{
    QUENIX_STRUCT(SfOffset);

public:
    std::int32_t c = 0;
};

struct SfPoint
{
    QUENIX_STRUCT(SfPoint);

public:
    float x = 0;
    SfOffset offset;
};

class SfInner : public Quenix::Object
{
    QUENIX_CLASS(SfInner, Quenix::Object);

public:
    std::int32_t count = 0;
    Quenix::String label;
};

// The byte-level layout fixture: every field kind, in declaration order.
class SfLayout : public Quenix::Object
{
    QUENIX_CLASS(SfLayout, Quenix::Object);

public:
    bool flag = false;
    std::int32_t number = 0;
    Quenix::String name;
    Quenix::Array<std::int16_t> shorts;
    VeltaEngine::Matrix4x4 matrix;
    SfSmallEnum small = SfSmallEnum::A;
    Quenix::List<std::int32_t> values;
    Quenix::Ref<SfInner> inner;
    SfPoint point;
    Quenix::Array<Quenix::Ref<SfInner>> inners;
    Quenix::Array<Quenix::String> words;
    Quenix::Array<SfPoint> points;
    VeltaEngine::Vector3 position;
    Quenix::Ref<VeltaEngine::Object> target;
    double precise = 0;
};

// The field rules.
class SfRulesBase : public Quenix::Object
{
    QUENIX_CLASS(SfRulesBase, Quenix::Object);

public:
    std::int32_t baseValue = 0;
};

class SfRules : public SfRulesBase
{
    QUENIX_CLASS(SfRules, SfRulesBase);

public:
    std::int32_t visible = 0;
    std::int32_t hidden = 0;
    std::int32_t kept = 0;
    std::int32_t readOnly = 0;
    std::int32_t notSerialized = 0;
    std::int32_t dotted = 0;
    Quenix::Ref<SfRules> self;
    SfWideEnum wide = SfWideEnum::A;
    Quenix::Array<Quenix::Array<std::int32_t>> jagged;
    Quenix::List<Quenix::List<std::int32_t>> nestedLists;
    static std::int32_t s_Shared;
};

class SfPrivate : public Quenix::Object
{
    QUENIX_CLASS(SfPrivate, Quenix::Object);

public:
    std::int32_t secret = 0;
};

// A class holding itself through another class: the depth limit ends it.
class SfCycleB;
class SfCycleA : public Quenix::Object
{
    QUENIX_CLASS(SfCycleA, Quenix::Object);

public:
    std::int32_t valueA = 0;
    Quenix::Ref<SfCycleB> next;
};

class SfCycleB : public Quenix::Object
{
    QUENIX_CLASS(SfCycleB, Quenix::Object);

public:
    std::int32_t valueB = 0;
    Quenix::Ref<SfCycleA> back;
};

class SfCallbacks : public Quenix::Object, public VeltaEngine::ISerializationCallbackReceiver
{
    QUENIX_CLASS(SfCallbacks, Quenix::Object);

public:
    void OnBeforeSerialize() override { ++before; }
    void OnAfterDeserialize() override { ++after; }
    std::int32_t value = 0;
    std::int32_t before = 0;
    std::int32_t after = 0;
};

// Registers the classes (idempotent).
void RegisterScriptFieldTestClasses();
} // namespace Game
