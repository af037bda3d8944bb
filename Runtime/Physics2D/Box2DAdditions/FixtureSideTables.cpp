#include "Runtime/Physics2D/Box2DAdditions/FixtureSideTables.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <functional>

std::size_t FixtureSideTables::ContactKeyHash::operator()(const ContactKey& key) const
{
    std::size_t h = std::hash<const void*>()(key.a);
    h = h * 31 + std::hash<const void*>()(key.b);
    return h * 31 + static_cast<std::size_t>(key.childA) * 7 +
           static_cast<std::size_t>(key.childB);
}

FixtureSideTables::ContactKey FixtureSideTables::KeyOf(const b2Contact& contact)
{
    return {contact.GetFixtureA(), contact.GetFixtureB(), contact.GetChildIndexA(),
            contact.GetChildIndexB()};
}

void FixtureSideTables::SetDensity(const b2Fixture* fixture, float density)
{
    m_Masses[fixture].density = density;
}

float FixtureSideTables::GetDensity(const b2Fixture* fixture) const
{
    const auto found = m_Masses.find(fixture);
    return found == m_Masses.end() ? 0.0f : found->second.density;
}

FixtureMassRecord* FixtureSideTables::FindMass(const b2Fixture* fixture)
{
    const auto found = m_Masses.find(fixture);
    return found == m_Masses.end() ? nullptr : &found->second;
}

ContactSideRecord& FixtureSideTables::BeginContact(const b2Contact& contact)
{
    ContactSideRecord& record = m_Contacts[KeyOf(contact)];
    m_DisabledForLife -= record.disabledForLife ? 1 : 0;
    record.radiusA = contact.GetFixtureA()->GetShape()->m_radius;
    record.radiusB = contact.GetFixtureB()->GetShape()->m_radius;
    record.disabledForLife = false;
    return record;
}

ContactSideRecord* FixtureSideTables::FindContact(const b2Contact& contact)
{
    const auto found = m_Contacts.find(KeyOf(contact));
    return found == m_Contacts.end() ? nullptr : &found->second;
}

void FixtureSideTables::DisableForLife(const b2Contact& contact)
{
    ContactSideRecord* record = FindContact(contact);
    if (!record || record->disabledForLife)
        return;
    record->disabledForLife = true;
    ++m_DisabledForLife;
}

void FixtureSideTables::EndContact(const b2Contact& contact)
{
    const auto found = m_Contacts.find(KeyOf(contact));
    if (found == m_Contacts.end())
        return;
    m_DisabledForLife -= found->second.disabledForLife ? 1 : 0;
    m_Contacts.erase(found);
}

void FixtureSideTables::ForgetFixture(const b2Fixture* fixture)
{
    m_Masses.erase(fixture);
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        if (it->first.a != fixture && it->first.b != fixture)
        {
            ++it;
            continue;
        }
        m_DisabledForLife -= it->second.disabledForLife ? 1 : 0;
        it = m_Contacts.erase(it);
    }
}

void FixtureSideTables::Clear()
{
    m_Masses.clear();
    m_Contacts.clear();
    m_DisabledForLife = 0;
}
