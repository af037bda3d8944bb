#include "Runtime/Physics2D/SurfaceEffector2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

TypeRecord SurfaceEffector2D::s_TypeRecord;

SurfaceEffector2D::SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
{
}

void SurfaceEffector2D::ResetToDefaults()
{
    Effector2D::ResetToDefaults();
    m_Speed = 1;
    m_SpeedVariation = 0;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    m_Speed = ClampFinite(m_Speed, -kPhysics2DMagnitudeLimit, kPhysics2DMagnitudeLimit, 0);
    m_SpeedVariation =
        ClampFinite(m_SpeedVariation, -kPhysics2DMagnitudeLimit, kPhysics2DMagnitudeLimit, 0);
    m_ForceScale = ClampFinite(m_ForceScale, 0, 1, 0);
}

void SurfaceEffector2D::OnContactBegin(const EffectorContact& record)
{
    if (!m_UseFriction)
        record.contact->SetFriction(0);
    if (!m_UseBounce)
        record.contact->SetRestitution(0);
}

void SurfaceEffector2D::ApplyEffect(float)
{
    for (const EffectorContact& record : GetContacts())
    {
        b2WorldManifold manifold;
        record.contact->GetWorldManifold(&manifold);
        const b2Vec2 n = record.effectorIsA ? manifold.normal : -manifold.normal;
        const float r = m_Random.Draw();
        b2Body* body = record.otherBody;
        if (!body || body->GetType() != b2_dynamicBody)
            continue;
        if (!body->IsAwake())
            body->SetAwake(true);
        const b2Vec2 tangent(n.y, -n.x);
        const float target = m_Speed + m_SpeedVariation * r;
        const float current = b2Dot(body->GetLinearVelocity(), tangent);
        const float impulse = body->GetMass() * m_ForceScale * (target - current);
        const b2Vec2 point = m_UseContactForce && record.contact->GetManifold()->pointCount > 0
                                 ? manifold.points[0]
                                 : body->GetWorldCenter();
        body->ApplyLinearImpulse(impulse * tangent, point, true);
    }
}

template <class TransferFunction>
void SurfaceEffector2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SurfaceEffector2D, Effector2D, TransferFields)
