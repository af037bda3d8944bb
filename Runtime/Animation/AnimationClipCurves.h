#pragma once

#include "Runtime/Animation/QuaternionCurve.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>

struct TypeRecord;

// The curve records of a clip. Each names the animated object by its transform path and keeps
// the binding hash computed at its first binding (0 = not computed yet).

struct Vector3Curve
{
    AnimationCurveVec3 curve;
    basic_string path;
    mutable std::uint32_t hash = 0;

    static const char* TypeName() { return "Vector3Curve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A curve of any other animated property: attribute names it on a component of class classID
// (null: no class); script is the script asset of a bound script component.
struct FloatCurve
{
    AnimationCurve curve;
    basic_string attribute;
    basic_string path;
    const TypeRecord* classID = nullptr;
    PPtr<Object> script;
    mutable std::uint32_t hash = 0;

    static const char* TypeName() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrKeyframe
{
    float time = 0;
    PPtr<Object> value;

    static const char* TypeName() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve;
    basic_string attribute;
    basic_string path;
    const TypeRecord* classID = nullptr;
    PPtr<Object> script;

    static const char* TypeName() { return "PPtrCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
