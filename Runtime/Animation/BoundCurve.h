#pragma once

#include <cstdint>

class IAnimationBinding;
class Object;

// How a bound curve writes its value.
enum BoundCurveKind : std::int32_t
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEuler = 4,
    kBindFloat = 5,
    kBindFloatToBool = 6,
    kBindGameObjectActive = 7,
    kBindMaterialPPtr = 8,
    kBindSpritePPtr = 9,
    kBindMaterialFloat = 10,
    kBindMaterialVectorComponent = 11,
    kBindMaterialScaleOffset = 12,
    // The binding cache's kinds: a script's object-reference field, and the first custom kind.
    kBindScriptReference = 9,
    kBindFirstCustom = 20,
};

// One animated property of a legacy Animation's hierarchy: where its blended value goes.
struct BoundCurve
{
    void* target = nullptr;
    std::int32_t kind = kUnbound;
    IAnimationBinding* handler = nullptr;
    Object* targetObject = nullptr;
    std::int32_t targetId = 0;
    std::uint32_t stateMask = 0;
    // Material kinds: the shader property and the component of a vector or scale/offset; the
    // target holds the material index.
    std::int32_t propertyId = -1;
    std::int32_t component = 0;

    bool IsTransformKind() const { return kind >= kBindTransformPosition && kind <= kBindTransformEuler; }
    // Writes a blended scalar; true when the stored value changed.
    bool SetValue(float value);
};
