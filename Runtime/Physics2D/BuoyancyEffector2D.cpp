#include "Runtime/Physics2D/BuoyancyEffector2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

TypeRecord BuoyancyEffector2D::s_TypeRecord;

namespace
{
constexpr float kMaxAngle = 359.9999f;
constexpr float kFlowDegreesToRadians = 0.017453292f;
constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kFloatMin = 1.17549435e-38f;
constexpr float kPi = 3.1415927f;

float CircleSubmergedArea(const b2CircleShape& circle, const b2Transform& xf, float surface,
                          b2Vec2& centroid)
{
    const b2Vec2 p = b2Mul(xf, circle.m_p);
    const float r = circle.m_radius;
    const float l = surface - p.y;
    if (kFloatMin - r > l)
        return 0;
    if (r < l)
    {
        centroid = p;
        return kPi * r * r;
    }
    const double r2 = static_cast<double>(r) * r;
    const float area = static_cast<float>(r2 * (std::asin(l / r) + 1.5707963705062866) +
                                          static_cast<double>(l) * std::sqrt(r2 - double(l) * l));
    if (area <= 0)
        return 0;
    const float k = -0.6666667f * std::pow(r * r - l * l, 1.5f) / area;
    centroid = b2Vec2(p.x, p.y + k);
    return area;
}

float PolygonSubmergedArea(const b2Vec2* v, int n, const b2Transform& xf, float surface,
                           float wholeArea, const b2Vec2& wholeCenter, b2Vec2& centroid)
{
    const b2Vec2 normal = b2MulT(xf.q, b2Vec2(0, 1));
    const float offset = surface - xf.p.y;
    float depths[b2_maxPolygonVertices];
    int entry = -1, exit = -1, changes = 0;
    bool lastSubmerged = false;
    for (int i = 0; i < n; ++i)
    {
        depths[i] = b2Dot(normal, v[i]) - offset;
        const bool submerged = depths[i] < -kFloatEpsilon;
        if (i > 0 && submerged != lastSubmerged)
        {
            (submerged ? entry : exit) = i - 1;
            ++changes;
        }
        lastSubmerged = submerged;
    }
    if (changes == 0)
    {
        if (!lastSubmerged)
            return 0;
        centroid = b2Mul(xf, wholeCenter);
        return wholeArea;
    }
    if (changes == 1)
        (entry == -1 ? entry : exit) = n - 1;
    const int e2 = (entry + 1) % n;
    const int x2 = (exit + 1) % n;
    const b2Vec2 entryPoint =
        v[entry] + (-depths[entry] / (depths[e2] - depths[entry])) * (v[e2] - v[entry]);
    const b2Vec2 exitPoint =
        v[exit] + (-depths[exit] / (depths[x2] - depths[exit])) * (v[x2] - v[exit]);
    float area = 0;
    b2Vec2 center(0, 0);
    b2Vec2 p2 = v[e2];
    for (int i = e2; i != x2;)
    {
        i = (i + 1) % n;
        const b2Vec2 p3 = i == x2 ? exitPoint : v[i];
        const float a = 0.5f * b2Cross(p2 - entryPoint, p3 - entryPoint);
        area += a;
        center += a * 0.33333334f * (entryPoint + p2 + p3);
        p2 = p3;
    }
    if (area <= 0)
        return 0;
    centroid = b2Mul(xf, (1.0f / area) * center);
    return area;
}

Rigidbody2D* RigidbodyOf(b2Body& body)
{
    return reinterpret_cast<Rigidbody2D*>(body.GetUserData().pointer);
}

b2Vec2 VelocityAt(const b2Body& body, const b2Vec2& point)
{
    const b2Vec2 v = body.GetLinearVelocity();
    const float w = body.GetAngularVelocity();
    const b2Vec2 c = body.GetWorldCenter();
    return b2Vec2(v.x - w * (point.y - c.y), v.y + w * (point.x - c.x));
}
} // namespace

float SubmergedArea(const b2Shape& shape, const b2Transform& transform, float surface,
                    float wholeArea, const b2Vec2& wholeCenter, b2Vec2& centroid)
{
    if (shape.GetType() == b2Shape::e_circle)
        return CircleSubmergedArea(static_cast<const b2CircleShape&>(shape), transform, surface,
                                   centroid);
    if (shape.GetType() != b2Shape::e_polygon)
        return 0;
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    if (!IsCapsuleShape(shape))
        return PolygonSubmergedArea(polygon.m_vertices, polygon.m_count, transform, surface,
                                    wholeArea, wholeCenter, centroid);
    // A capsule stands in as its bounding rectangle.
    const b2Vec2 p1 = polygon.m_vertices[0];
    const b2Vec2 p2 = polygon.m_vertices[1];
    const float r = polygon.m_radius;
    b2Vec2 u = p2 - p1;
    if (u.Length() >= kFloatEpsilon)
        u.Normalize();
    const b2Vec2 a = p1 - r * u;
    const b2Vec2 b = p2 + r * u;
    const b2Vec2 n(-u.y, u.x);
    const b2Vec2 box[4] = {a + r * n, a - r * n, b - r * n, b + r * n};
    return PolygonSubmergedArea(box, 4, transform, surface, wholeArea, wholeCenter, centroid);
}

BuoyancyEffector2D::BuoyancyEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
{
}

void BuoyancyEffector2D::ResetToDefaults()
{
    Effector2D::ResetToDefaults();
    m_SurfaceLevel = 0;
    m_Density = 2;
    m_LinearDrag = 5;
    m_AngularDrag = 5;
    m_FlowAngle = 0;
    m_FlowMagnitude = 0;
    m_FlowVariation = 0;
}

void BuoyancyEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    const float limit = kPhysics2DMagnitudeLimit;
    m_SurfaceLevel = ClampFinite(m_SurfaceLevel, -limit, limit, 0);
    m_Density = ClampFinite(m_Density, 0, limit, 0);
    m_LinearDrag = ClampFinite(m_LinearDrag, 0, limit, 0);
    m_AngularDrag = ClampFinite(m_AngularDrag, 0, limit, 0);
    m_FlowAngle = ClampFinite(m_FlowAngle, -kMaxAngle, kMaxAngle, 0);
    m_FlowMagnitude = ClampFinite(m_FlowMagnitude, -limit, limit, 0);
    m_FlowVariation = ClampFinite(m_FlowVariation, -limit, limit, 0);
}

float BuoyancyEffector2D::SurfaceHeight() const
{
    const GameObject* gameObject = GetGameObject();
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (!transform)
        return m_SurfaceLevel;
    return transform->WorldPosition().y + transform->LossyWorldScale().y * m_SurfaceLevel;
}

void BuoyancyEffector2D::ApplyEffect(float fixedStep)
{
    const float r = m_Random.Draw();
    const float flowMagnitude = m_FlowMagnitude + m_FlowVariation * r;
    const float angle = m_FlowAngle * kFlowDegreesToRadians;
    const b2Vec2 flow(flowMagnitude * std::cos(angle), flowMagnitude * std::sin(angle));
    const float surface = SurfaceHeight();
    if (GetContacts().empty())
        return;
    const Physics2DSettings* settings = World2D::GetSettings();
    const Vector2f g = settings ? settings->GetGravity() : Vector2f(0, -9.81f);
    const b2Vec2 gravity(g.x, g.y);
    World2D* world = GetWorld2D();
    for (const EffectorContact& record : GetContacts())
    {
        b2Body* body = record.otherBody;
        if (!body || body->GetType() != b2_dynamicBody || record.otherFixture->IsSensor())
            continue;
        const FixtureMassRecord* mass =
            world ? world->GetSideTables().FindMass(record.otherFixture) : nullptr;
        if (!mass || mass->mass.area == 0)
            continue;
        Rigidbody2D* rigidbody = RigidbodyOf(*body);
        if (rigidbody && rigidbody->GetUseAutoMass() && rigidbody->GetBodyType() == 0 &&
            mass->density == 0)
            continue;
        b2Vec2 centroid(0, 0);
        const float area = SubmergedArea(*record.otherFixture->GetShape(), body->GetTransform(),
                                         surface, mass->mass.area, mass->mass.center, centroid);
        if (area < kFloatEpsilon)
            continue;
        const float gravityScale = rigidbody ? rigidbody->GetGravityScale() : 1.0f;
        b2Vec2 force = area * flow - (area * m_Density * gravityScale) * gravity;
        b2Vec2 relative = VelocityAt(*body, centroid);
        if (record.effectorBody)
            relative -= VelocityAt(*record.effectorBody, centroid);
        const float k = std::min(body->GetMass() / fixedStep, area * m_LinearDrag);
        force -= k * relative;
        if (force.LengthSquared() > b2_linearSleepTolerance * b2_linearSleepTolerance)
            body->ApplyForce(force, centroid, true);
        const float inertia = body->GetInertia() -
                              body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
        const float torque = body->GetAngularVelocity() *
                             std::min(inertia / fixedStep, area * m_AngularDrag);
        if (torque * torque > b2_angularSleepTolerance * b2_angularSleepTolerance)
            body->ApplyTorque(-torque, true);
    }
}

template <class TransferFunction>
void BuoyancyEffector2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_FlowAngle, "m_FlowAngle");
    transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
    transfer.Transfer(m_FlowVariation, "m_FlowVariation");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(BuoyancyEffector2D, Effector2D, TransferFields)
