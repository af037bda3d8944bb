#pragma once

#include "Runtime/Objects/NamedObject.h"

#include <cstdint>

namespace Velta::Kit
{
class KitMaterial;
}

// A surface's friction and bounciness; each activated material owns one kit material.
class PhysicMaterial : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);
    // Registers the former name of the bounciness field.
    static void InitializeClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ReleaseBeforeDestroy() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Copies the values into the target, or into the material's own kit material when null.
    void CopyToKitMaterial(Velta::Kit::KitMaterial* target) const;
    // Forgets the kit material after releasing it (scene rebuilds and class cleanup).
    void ReleaseKitMaterial();
    Velta::Kit::KitMaterial* GetKitMaterial() const { return m_KitMaterial; }

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    std::int32_t GetFrictionCombine() const { return m_FrictionCombine; }
    std::int32_t GetBounceCombine() const { return m_BounceCombine; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    void SetBounciness(float value) { m_Bounciness = value; }
    void SetFrictionCombine(std::int32_t mode) { m_FrictionCombine = mode; }
    void SetBounceCombine(std::int32_t mode) { m_BounceCombine = mode; }

protected:
    ~PhysicMaterial() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_FrictionCombine = 0;
    std::int32_t m_BounceCombine = 0;
    float m_DynamicFriction = 0.6f;
    float m_StaticFriction = 0.6f;
    float m_Bounciness = 0;
    Velta::Kit::KitMaterial* m_KitMaterial = nullptr;
};

