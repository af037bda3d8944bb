#pragma once

#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class b2Contact;
class b2Fixture;

// What the module keeps beside the library's fixtures and contacts. Fixtures are made with
// zero density so that the library never computes a mass (it cannot for capsules); the module
// keeps each fixture's density and last mass data here. Contacts keep their two shape radii,
// taken when they begin, and the disabled-for-life flag that effectors set; an entry goes when
// its contact ends or one of its fixtures is destroyed.
struct FixtureMassRecord
{
    float density = 0;
    ShapeMassData mass;
};

struct ContactSideRecord
{
    float radiusA = 0;
    float radiusB = 0;
    bool disabledForLife = false;
};

class FixtureSideTables
{
public:
    void SetDensity(const b2Fixture* fixture, float density);
    float GetDensity(const b2Fixture* fixture) const;
    FixtureMassRecord* FindMass(const b2Fixture* fixture);

    ContactSideRecord& BeginContact(const b2Contact& contact);
    ContactSideRecord* FindContact(const b2Contact& contact);
    // Keeps the contact disabled until it ends.
    void DisableForLife(const b2Contact& contact);
    // Whether any live contact is disabled for life: while none is, the pre-solve need not look.
    bool AnyDisabledForLife() const { return m_DisabledForLife > 0; }
    void EndContact(const b2Contact& contact);
    // Drops the fixture's mass record and every contact record that holds it.
    void ForgetFixture(const b2Fixture* fixture);
    std::size_t ContactCount() const { return m_Contacts.size(); }
    void Clear();

private:
    struct ContactKey
    {
        const b2Fixture* a;
        const b2Fixture* b;
        std::int32_t childA;
        std::int32_t childB;
        bool operator==(const ContactKey& other) const
        {
            return a == other.a && b == other.b && childA == other.childA &&
                   childB == other.childB;
        }
    };
    struct ContactKeyHash
    {
        std::size_t operator()(const ContactKey& key) const;
    };
    static ContactKey KeyOf(const b2Contact& contact);

    std::unordered_map<const b2Fixture*, FixtureMassRecord> m_Masses;
    std::unordered_map<ContactKey, ContactSideRecord, ContactKeyHash> m_Contacts;
    std::size_t m_DisabledForLife = 0;
};
