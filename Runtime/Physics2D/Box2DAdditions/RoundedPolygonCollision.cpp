#include "Runtime/Physics2D/Box2DAdditions/RoundedPolygonCollision.h"

#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>

namespace
{
constexpr float kReferenceFaceTolerance = 0.0005f;

float FindMaxSeparation(int* edgeIndex, const b2PolygonShape& poly1, const b2Transform& xf1,
                        const b2PolygonShape& poly2, const b2Transform& xf2)
{
    const b2Transform xf = b2MulT(xf2, xf1);
    int bestIndex = 0;
    float maxSeparation = -b2_maxFloat;
    for (int i = 0; i < poly1.m_count; ++i)
    {
        const b2Vec2 n = b2Mul(xf.q, poly1.m_normals[i]);
        const b2Vec2 v1 = b2Mul(xf, poly1.m_vertices[i]);
        float si = b2_maxFloat;
        for (int j = 0; j < poly2.m_count; ++j)
            si = std::min(si, b2Dot(n, poly2.m_vertices[j] - v1));
        if (si > maxSeparation)
        {
            maxSeparation = si;
            bestIndex = i;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

void FindIncidentEdge(b2ClipVertex c[2], const b2PolygonShape& poly1, const b2Transform& xf1,
                      int edge1, const b2PolygonShape& poly2, const b2Transform& xf2)
{
    const b2Vec2 normal1 = b2MulT(xf2.q, b2Mul(xf1.q, poly1.m_normals[edge1]));
    int index = 0;
    float minDot = b2_maxFloat;
    for (int i = 0; i < poly2.m_count; ++i)
    {
        const float dot = b2Dot(normal1, poly2.m_normals[i]);
        if (dot < minDot)
        {
            minDot = dot;
            index = i;
        }
    }
    const int i1 = index;
    const int i2 = i1 + 1 < poly2.m_count ? i1 + 1 : 0;
    const int indices[2] = {i1, i2};
    for (int k = 0; k < 2; ++k)
    {
        c[k].v = b2Mul(xf2, poly2.m_vertices[indices[k]]);
        c[k].id.cf.indexA = static_cast<uint8>(edge1);
        c[k].id.cf.indexB = static_cast<uint8>(indices[k]);
        c[k].id.cf.typeA = b2ContactFeature::e_face;
        c[k].id.cf.typeB = b2ContactFeature::e_vertex;
    }
}

// The single point between the nearest reference and incident vertices.
void VertexFallback(b2Manifold* manifold, const b2Vec2& v11, const b2Vec2& v12,
                    const b2ClipVertex incident[2], float totalRadius, bool flip,
                    const b2Transform& xfA, const b2Transform& xfB)
{
    const float d1 = std::min(b2DistanceSquared(v11, incident[0].v),
                              b2DistanceSquared(v11, incident[1].v));
    const float d2 = std::min(b2DistanceSquared(v12, incident[0].v),
                              b2DistanceSquared(v12, incident[1].v));
    const bool useFirst = d1 < d2;
    const b2Vec2& reference = useFirst ? v11 : v12;
    if ((useFirst ? d1 : d2) > totalRadius * totalRadius)
        return;
    const bool firstIncidentNearer = b2DistanceSquared(reference, incident[0].v) <
                                     b2DistanceSquared(reference, incident[1].v);
    const b2Vec2& other = firstIncidentNearer ? incident[0].v : incident[1].v;
    const b2Vec2& vertexOfA = flip ? other : reference;
    const b2Vec2& vertexOfB = flip ? reference : other;
    manifold->type = b2Manifold::e_circles;
    manifold->localNormal.SetZero();
    manifold->localPoint = b2MulT(xfA, vertexOfA);
    manifold->points[0].localPoint = b2MulT(xfB, vertexOfB);
    manifold->points[0].id.key = 0;
    manifold->pointCount = 1;
}

bool IsRounded(const b2Shape& shape)
{
    return shape.m_radius > GetPhysics2DTuning().defaultContactRadius;
}

// The segment polygon of an edge or of a chain's child edge, with its radius.
bool AsPolygon(const b2Fixture& fixture, int childIndex, b2PolygonShape& scratch,
               const b2PolygonShape*& out)
{
    const b2Shape& shape = *fixture.GetShape();
    switch (shape.GetType())
    {
    case b2Shape::e_polygon:
        out = &static_cast<const b2PolygonShape&>(shape);
        return true;
    case b2Shape::e_edge:
    {
        const auto& edge = static_cast<const b2EdgeShape&>(shape);
        SetAsSegment(scratch, edge.m_vertex1, edge.m_vertex2);
        scratch.m_radius = edge.m_radius;
        out = &scratch;
        return true;
    }
    case b2Shape::e_chain:
    {
        b2EdgeShape edge;
        static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, childIndex);
        SetAsSegment(scratch, edge.m_vertex1, edge.m_vertex2);
        scratch.m_radius = edge.m_radius;
        out = &scratch;
        return true;
    }
    default:
        return false;
    }
}
} // namespace

void b2CollideRoundedPolygons(b2Manifold* manifold, const b2PolygonShape* polygonA,
                              const b2Transform& xfA, const b2PolygonShape* polygonB,
                              const b2Transform& xfB)
{
    manifold->pointCount = 0;
    const float totalRadius = polygonA->m_radius + polygonB->m_radius;
    int edgeA = 0;
    const float separationA = FindMaxSeparation(&edgeA, *polygonA, xfA, *polygonB, xfB);
    if (separationA > totalRadius)
        return;
    int edgeB = 0;
    const float separationB = FindMaxSeparation(&edgeB, *polygonB, xfB, *polygonA, xfA);
    if (separationB > totalRadius)
        return;

    const bool flip = separationB > separationA + kReferenceFaceTolerance;
    const b2PolygonShape& poly1 = flip ? *polygonB : *polygonA;
    const b2PolygonShape& poly2 = flip ? *polygonA : *polygonB;
    const b2Transform& xf1 = flip ? xfB : xfA;
    const b2Transform& xf2 = flip ? xfA : xfB;
    const int edge1 = flip ? edgeB : edgeA;
    manifold->type = flip ? b2Manifold::e_faceB : b2Manifold::e_faceA;

    b2ClipVertex incident[2];
    FindIncidentEdge(incident, poly1, xf1, edge1, poly2, xf2);
    const int iv1 = edge1;
    const int iv2 = edge1 + 1 < poly1.m_count ? edge1 + 1 : 0;
    const b2Vec2 local11 = poly1.m_vertices[iv1];
    const b2Vec2 local12 = poly1.m_vertices[iv2];
    b2Vec2 localTangent = local12 - local11;
    localTangent.Normalize();
    const b2Vec2 localNormal = b2Cross(localTangent, 1.0f);
    const b2Vec2 tangent = b2Mul(xf1.q, localTangent);
    const b2Vec2 normal = b2Cross(tangent, 1.0f);
    const b2Vec2 v11 = b2Mul(xf1, local11);
    const b2Vec2 v12 = b2Mul(xf1, local12);
    const float frontOffset = b2Dot(normal, v11);

    b2ClipVertex clip1[2];
    b2ClipVertex clip2[2];
    const bool clipped =
        b2ClipSegmentToLine(clip1, incident, -tangent, -b2Dot(tangent, v11), iv1) == 2 &&
        b2ClipSegmentToLine(clip2, clip1, tangent, b2Dot(tangent, v12), iv2) == 2;
    if (clipped)
    {
        manifold->localNormal = localNormal;
        manifold->localPoint = 0.5f * (local11 + local12);
        int count = 0;
        for (const b2ClipVertex& point : clip2)
        {
            if (b2Dot(normal, point.v) - frontOffset > totalRadius)
                continue;
            b2ManifoldPoint& out = manifold->points[count++];
            out.localPoint = b2MulT(xf2, point.v);
            out.id = point.id;
            if (flip)
            {
                std::swap(out.id.cf.indexA, out.id.cf.indexB);
                std::swap(out.id.cf.typeA, out.id.cf.typeB);
            }
        }
        manifold->pointCount = count;
        if (count > 0)
            return;
    }
    VertexFallback(manifold, v11, v12, incident, totalRadius, flip, xfA, xfB);
}

bool ComputeModuleManifold(b2Contact& contact, b2Manifold& manifold)
{
    const b2Fixture& fixtureA = *contact.GetFixtureA();
    const b2Fixture& fixtureB = *contact.GetFixtureB();
    const b2Shape& shapeA = *fixtureA.GetShape();
    const b2Shape& shapeB = *fixtureB.GetShape();
    const bool capsule = IsCapsuleShape(shapeA) || IsCapsuleShape(shapeB);
    if (shapeA.GetType() == b2Shape::e_circle || shapeB.GetType() == b2Shape::e_circle)
        return false;
    const bool polygonPair = shapeB.GetType() == b2Shape::e_polygon &&
                             (shapeA.GetType() == b2Shape::e_polygon ||
                              shapeA.GetType() == b2Shape::e_chain);
    if (!capsule && !(polygonPair && (IsRounded(shapeA) || IsRounded(shapeB))))
        return false;
    b2PolygonShape scratchA;
    b2PolygonShape scratchB;
    const b2PolygonShape* polygonA = nullptr;
    const b2PolygonShape* polygonB = nullptr;
    if (!AsPolygon(fixtureA, contact.GetChildIndexA(), scratchA, polygonA) ||
        !AsPolygon(fixtureB, contact.GetChildIndexB(), scratchB, polygonB))
        return false;
    b2CollideRoundedPolygons(&manifold, polygonA, fixtureA.GetBody()->GetTransform(), polygonB,
                             fixtureB.GetBody()->GetTransform());
    return true;
}
