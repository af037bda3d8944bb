#pragma once

// Script classes for the type-tree layouts of script fields and the guided read of data that an
// older version of a class wrote, registered in "Game.dll".
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Bounds.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "tests/ScriptApi/Serialization/ScriptFieldTestClasses.h"

#include <cstdint>

namespace Game
{
// One field of each layout with its own rule.
class StValues : public Quenix::Object
{
    QUENIX_CLASS(StValues, Quenix::Object);

public:
    bool flag = false;
    std::uint8_t byte = 0;
    char16_t letter = 0;
    std::int16_t small = 0;
    std::int32_t number = 0;
    float ratio = 0;
    std::int64_t wide = 0;
    double precise = 0;
    Quenix::String name;
    VeltaEngine::Color color;
    VeltaEngine::Color32 color32;
    VeltaEngine::Bounds bounds;
    VeltaEngine::Rect rect;
    VeltaEngine::Vector3 position;
    Quenix::Array<std::uint8_t> bytes;
    Quenix::Array<std::int16_t> shorts;
    Quenix::Array<float> floats;
    Quenix::List<std::int32_t> numbers;
    Quenix::Array<Quenix::String> words;
    Quenix::Ref<SfInner> inner;
    Quenix::List<SfPoint> points;
    Quenix::Array<Quenix::Ref<SfInner>> inners;
    Quenix::Ref<VeltaEngine::Object> target;
};

void RegisterScriptFieldTreeTestClasses();

Quenix::Ref<SfInner> MakeSfInner(std::int32_t count, const char* label);
// Every field of StValues set to a value other than its default, but "shorts" (null) and
// "target" (none).
Quenix::Ref<StValues> MakeFilledStValues();
} // namespace Game
