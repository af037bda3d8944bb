#include "Platform/PhysicsKit/KitMaterial.h"

#include "Platform/PhysicsKit/KitErrors.h"

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
void KitMaterial::setStaticFriction(float value)
{
    if (!(value >= 0) || !std::isfinite(value))
        return VELTA_KIT_INVALID_PARAMETER("PxMaterial::setStaticFriction: invalid float");
    m_StaticFriction = value;
}

void KitMaterial::setDynamicFriction(float value)
{
    if (!(value >= 0) || !std::isfinite(value))
        return VELTA_KIT_INVALID_PARAMETER("PxMaterial::setDynamicFriction: invalid float");
    m_DynamicFriction = value;
}

void KitMaterial::setRestitution(float value)
{
    if (!(value >= 0 && value <= 1))
        return VELTA_KIT_INVALID_PARAMETER("PxMaterial::setRestitution: Invalid value %f", value);
    m_Restitution = value;
}

float KitCombine(KitCombineMode modeA, float a, KitCombineMode modeB, float b)
{
    switch (std::max(modeA, modeB))
    {
    case kKitCombineMin:
        return std::min(a, b);
    case kKitCombineMultiply:
        return a * b;
    case kKitCombineMax:
        return std::max(a, b);
    case kKitCombineAverage:
    default:
        return (a + b) * 0.5f;
    }
}
} // namespace Velta::Kit
