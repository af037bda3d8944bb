#pragma once

#include "Runtime/Physics3D/Joint.h"

#include <cstdint>

namespace Velta
{
struct JointSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0; // degrees
    static const char* TypeName() { return "JointSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};

struct JointMotor
{
    float targetVelocity = 0; // degrees per second
    float force = 0;
    std::int32_t freeSpin = 0;
    static const char* TypeName() { return "JointMotor"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity");
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin");
    }
};

struct JointLimits
{
    float min = 0, max = 0; // degrees
    float bounciness = 0;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0;
    static const char* TypeName() { return "JointLimits"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
        transfer.Transfer(contactDistance, "contactDistance");
    }
};

// Turns about its axis, with an optional angular limit and velocity motor.
class HingeJoint : public Joint
{
public:
    static TypeRecord s_TypeRecord;
    HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void CreateKitJoint() override;

    void SetLimits(const JointLimits& limits, bool use);
    void SetMotor(const JointMotor& motor, bool use);
    // Takes effect at the next creation of the kit joint.
    void SetSpring(const JointSpring& spring, bool use);
    // The current angle in degrees, in the engine's sense.
    float GetAngle() const;

protected:
    ~HingeJoint() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ApplyLimitsAndMotor();
    void ApplySpringOnD6();

    bool m_UseD6 = false;
    bool m_UseSpring = false;
    JointSpring m_Spring;
    bool m_UseMotor = false;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    JointLimits m_Limits;
};

// Locks the two bodies together.
class FixedJoint : public Joint
{
public:
    static TypeRecord s_TypeRecord;
    FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void CreateKitJoint() override;

protected:
    ~FixedJoint() override = default;
};

// Keeps the anchors' distance within [min, max] through a spring.
class SpringJoint : public Joint
{
public:
    static TypeRecord s_TypeRecord;
    SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void CreateKitJoint() override;

    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);

protected:
    ~SpringJoint() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ApplySpring();

    float m_Spring = 10;
    float m_Damper = 0.2f;
    float m_MinDistance = 0;
    float m_MaxDistance = 0;
    float m_Tolerance = 0.025f;
};
} // namespace Velta
