#pragma once

#include "Runtime/Physics2D/Collision2D.h"

#include <box2d/b2_world_callbacks.h>

#include <cstddef>
#include <unordered_map>

// The world's contact listener: folds the library's per-shape contacts into one entry per pair
// of colliders and turns each pair's history into the six contact and trigger messages after
// the step. It also puts the module's own manifolds in place of the library's for the pairs
// the library cannot collide exactly (capsules, rounded polygons).
class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // The report pass: for every pair (only those holding `collider` when one is given) the
    // states advance and ended pairs go; with `dispatch` the messages are sent afterwards.
    void ReportContacts(const Collider2D* collider, bool dispatch);
    // Drops every pair holding the collider without reports.
    void RemoveColliderPairs(const Collider2D* collider);
    // Marks every pair holding the collider for re-evaluation after its shapes are rebuilt:
    // pairs that still touch stay in "stay", the others report an exit at the next pass.
    void ResetColliderPairs(const Collider2D* collider);
    std::size_t PairCount() const { return m_Pairs.size(); }
    const Collision2D* FindPair(const Collider2D* a, const Collider2D* b) const;

private:
    struct PairKey
    {
        Collider2D* first;
        Collider2D* second;
        bool operator==(const PairKey& other) const
        {
            return first == other.first && second == other.second;
        }
    };
    struct PairKeyHash
    {
        std::size_t operator()(const PairKey& key) const;
    };
    static PairKey KeyOf(Collider2D* a, Collider2D* b);
    Collision2D* Find(b2Contact& contact, bool& firstIsA);
    static ContactRecord* FindRecord(Collision2D& pair, const b2Contact& contact, bool firstIsA);
    static void DispatchReports(std::vector<Collision2D>& reports);

    std::unordered_map<PairKey, Collision2D, PairKeyHash> m_Pairs;
};

Collider2D* ColliderOfFixture(const b2Fixture& fixture);
