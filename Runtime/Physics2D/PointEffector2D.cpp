#include "Runtime/Physics2D/PointEffector2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <cmath>

TypeRecord PointEffector2D::s_TypeRecord;

namespace
{
constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kSmallestDistanceScale = 0.0001f;

b2Vec2 FixtureBoundsCenter(const b2Fixture& fixture, std::int32_t childIndex)
{
    b2AABB bounds;
    fixture.GetShape()->ComputeAABB(&bounds, fixture.GetBody()->GetTransform(), childIndex);
    return bounds.GetCenter();
}
} // namespace

PointEffector2D::PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
{
}

void PointEffector2D::ResetToDefaults()
{
    Effector2D::ResetToDefaults();
    m_ForceMagnitude = -10;
    m_ForceVariation = 0;
    m_DistanceScale = 1;
    m_ForceSource = 0;
    m_ForceTarget = 0;
    m_ForceMode = kEffectorForceModeConstant;
    m_Drag = 0;
    m_AngularDrag = 0;
}

void PointEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    const float limit = kPhysics2DMagnitudeLimit;
    m_ForceMagnitude = ClampFinite(m_ForceMagnitude, -limit, limit, 0);
    m_ForceVariation = ClampFinite(m_ForceVariation, -limit, limit, 0);
    m_DistanceScale = ClampFinite(m_DistanceScale, kSmallestDistanceScale, limit, 1);
    m_Drag = ClampFinite(m_Drag, 0, limit, 0);
    m_AngularDrag = ClampFinite(m_AngularDrag, 0, limit, 0);
    if (m_ForceSource >= 2)
        m_ForceSource = 0;
    if (m_ForceTarget >= 2)
        m_ForceTarget = 0;
    if (m_ForceMode > kEffectorForceModeInverseSquared)
        m_ForceMode = kEffectorForceModeInverseSquared;
}

b2Vec2 PointEffector2D::ForceBetween(const b2Vec2& source, const b2Vec2& target,
                                     float magnitude) const
{
    b2Vec2 d = target - source;
    float distance = d.Length();
    if (distance < kFloatEpsilon)
        distance = 0;
    else
        d *= 1.0f / distance;
    const float scaled = distance * m_DistanceScale;
    const float s = scaled > 1 ? scaled : 1.0f;
    switch (m_ForceMode)
    {
    case kEffectorForceModeConstant: return magnitude * d;
    case kEffectorForceModeInverseLinear: return (magnitude / s) * d;
    case kEffectorForceModeInverseSquared: return (magnitude / (s * s)) * d;
    default: return d;
    }
}

b2Vec2 PointEffector2D::BodySource(const EffectorContact& record) const
{
    if (record.effectorBody && record.effectorBody->GetUserData().pointer != 0)
        return record.effectorBody->GetPosition();
    const GameObject* gameObject = record.effectorCollider->GetGameObject();
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Vector3f p = transform ? transform->WorldPosition() : Vector3f(0, 0, 0);
    return b2Vec2(p.x, p.y);
}

void PointEffector2D::ApplyEffect(float fixedStep)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Draw();
    SortContactsByBody();
    const std::vector<EffectorContact>& contacts = GetContacts();
    if (contacts.empty())
        return;
    const b2Vec2 bodySource = BodySource(contacts.front());
    for (std::size_t first = 0; first < contacts.size();)
    {
        b2Body* body = contacts[first].otherBody;
        std::size_t end = first + 1;
        while (end < contacts.size() && contacts[end].otherBody == body)
            ++end;
        if (body && body->GetType() == b2_dynamicBody)
        {
            b2Vec2 forces(0, 0), targets(0, 0);
            for (std::size_t i = first; i < end; ++i)
            {
                const EffectorContact& record = contacts[i];
                const b2Vec2 source =
                    m_ForceSource == 1
                        ? FixtureBoundsCenter(*record.effectorFixture, record.effectorChildIndex)
                        : bodySource;
                const b2Vec2 target =
                    m_ForceTarget == 1
                        ? FixtureBoundsCenter(*record.otherFixture, record.otherChildIndex)
                        : body->GetWorldCenter();
                forces += ForceBetween(source, target, magnitude);
                targets += target;
            }
            const float count = static_cast<float>(end - first);
            body->ApplyForce((1.0f / count) * forces, (1.0f / count) * targets, true);
            ApplyEffectorDrag(*body, m_Drag, m_AngularDrag, fixedStep);
        }
        first = end;
    }
}

template <class TransferFunction>
void PointEffector2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(PointEffector2D, Effector2D, TransferFields)
