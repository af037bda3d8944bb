#pragma once

namespace Velta::Kit
{
// How two materials' values combine at a contact; the larger mode of the two wins.
enum KitCombineMode : int
{
    kKitCombineAverage = 0,
    kKitCombineMin = 1,
    kKitCombineMultiply = 2,
    kKitCombineMax = 3,
};

enum KitMaterialFlag : int
{
    kKitMaterialDisableFriction = 1,
    kKitMaterialDisableStrongFriction = 2,
};

class KitMaterial
{
public:
    float getStaticFriction() const { return m_StaticFriction; }
    float getDynamicFriction() const { return m_DynamicFriction; }
    float getRestitution() const { return m_Restitution; }
    // Refused (invalid parameter) when negative or not finite; restitution must lie in 0..1.
    void setStaticFriction(float value);
    void setDynamicFriction(float value);
    void setRestitution(float value);
    KitCombineMode getFrictionCombineMode() const { return m_FrictionCombine; }
    KitCombineMode getRestitutionCombineMode() const { return m_RestitutionCombine; }
    void setFrictionCombineMode(KitCombineMode mode) { m_FrictionCombine = mode; }
    void setRestitutionCombineMode(KitCombineMode mode) { m_RestitutionCombine = mode; }
    int getFlags() const { return m_Flags; }
    void setFlags(int flags) { m_Flags = flags; }
    void release() { delete this; }

private:
    float m_StaticFriction = 0.5f;
    float m_DynamicFriction = 0.5f;
    float m_Restitution = 0;
    KitCombineMode m_FrictionCombine = kKitCombineAverage;
    KitCombineMode m_RestitutionCombine = kKitCombineAverage;
    int m_Flags = 0;
};

float KitCombine(KitCombineMode modeA, float a, KitCombineMode modeB, float b);
} // namespace Velta::Kit
