#pragma once

#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Physics2D/ListNode2D.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <vector>

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;

// One contact of a served collider, seen from the effector's side.
struct EffectorContact
{
    b2Body* effectorBody = nullptr;
    Collider2D* effectorCollider = nullptr;
    b2Fixture* effectorFixture = nullptr;
    std::int32_t effectorChildIndex = 0;
    b2Body* otherBody = nullptr;
    Collider2D* otherCollider = nullptr;
    b2Fixture* otherFixture = nullptr;
    std::int32_t otherChildIndex = 0;
    b2Contact* contact = nullptr;
    // The served fixture is the contact's fixture A: the manifold normal points away from it.
    bool effectorIsA = false;
};

// Changes how the bodies touching the colliders of its game object that are marked as used by an
// effector (the served colliders) move. It tracks every contact of those colliders and acts on
// the other bodies once per fixed step; its collider mask, when in use, decides which colliders
// the served ones collide with instead of the layer matrix.
class Effector2D : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    Effector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ReleaseBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    virtual void OnContactBegin(const EffectorContact&) {}
    virtual void ApplyEffect(float fixedStep) = 0;
    virtual bool TracksContacts() const = 0;
    virtual bool IgnoresCollider(const Collider2D&) const { return false; }
    // Re-evaluates the served colliders' pairs and wakes the bodies touching them.
    virtual void RefreshContacts();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use);
    std::uint32_t GetColliderMask() const { return m_ColliderMask.m_Bits; }
    void SetColliderMask(std::uint32_t mask);
    const std::vector<EffectorContact>& GetContacts() const { return m_Contacts; }
    ListNode2D<Effector2D>& GetManagerLink() { return m_ManagerLink; }

    // The effector serving the collider: its game object's effector when the collider is marked
    // as used by one; null otherwise.
    static Effector2D* LinkedEffectorOf(const Collider2D& collider);
    // Whether the collider may collide with the other by its effector's mask.
    static bool EffectorMaskAllows(const Collider2D& collider, const Collider2D& other);
    // Disables the contact until it ends (the pre-solve disables it again before every solve).
    static void DisableContact(b2Contact& contact);
    static bool IsContactDisabled(const b2Contact& contact);
    // The contact's world normal, pointing from the served collider to the other.
    static b2Vec2 NormalFromEffector(const EffectorContact& record);
    // Whether either collider is served by an effector whose mask is in use.
    static bool MaskDecides(const Collider2D& a, const Collider2D& b);
    // The contact listener's hooks: records are made for each served side, and dropped.
    static void OnLibraryContactBegin(b2Contact& contact);
    static void OnLibraryContactEnd(b2Contact& contact);

protected:
    ~Effector2D() override;
    // The contacts grouped by the other body (then fixture), so that each body's records are
    // adjacent.
    void SortContactsByBody();
    // Every tracked other body awake, or asleep when it is static.
    void WakeContactBodies();

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void Track(b2Contact& contact, bool servedIsA);
    void Forget(const b2Contact& contact);

    std::vector<EffectorContact> m_Contacts;
    bool m_UseColliderMask = true;
    BitField m_ColliderMask;
    ListNode2D<Effector2D> m_ManagerLink;
};

// Marsaglia's xorshift128, seeded as the force effectors are: each draw is a float in [0, 1]
// with both ends reachable.
class EffectorRandom
{
public:
    float Draw();

private:
    std::uint32_t m_X = 0;
    std::uint32_t m_Y = 1;
    std::uint32_t m_Z = 1812433254u;
    std::uint32_t m_W = 1900727103u;
};

// The drag the area and point effectors apply to a body after its force.
void ApplyEffectorDrag(b2Body& body, float drag, float angularDrag, float fixedStep);
