#include "Runtime/Core/Math/Geometry/RendererBounds.h"

#include "tests/Runtime/Core/Math/Geometry/GeometryTestHelpers.h"

#include <glm/gtc/matrix_transform.hpp>

namespace
{
using namespace GeometryTests;

TEST(RendererBoundsInTransformSpace, AZeroBoxMeansNoBounds)
{
    AABB out(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_FALSE(RendererBoundsInTransformSpace(Matrix4x4f::identity, Matrix4x4f::identity,
                                                AABB(Vector3f(7, 7, 7), Vector3f(0, 0, 0)), out));
    EXPECT_EQ(out, AABB::zero);
}

TEST(RendererBoundsInTransformSpace, BringsTheRendererBoxIntoTheTransformSpace)
{
    // The transform sits at (10, 0, 0); the renderer (a child, say) sits one unit above it,
    // turned a quarter about z and stretched twice along its x.
    const glm::mat4 transformWorld = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    const glm::mat4 rendererWorld =
        glm::scale(glm::rotate(glm::translate(transformWorld, glm::vec3(0, 1, 0)),
                               glm::radians(90.0f), glm::vec3(0, 0, 1)),
                   glm::vec3(2, 1, 1));
    const AABB localBox(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    AABB out;
    ASSERT_TRUE(RendererBoundsInTransformSpace(FromGlm(glm::inverse(transformWorld)),
                                               FromGlm(rendererWorld), localBox, out));
    // Renderer x (doubled) runs along the transform's y; renderer y along its -x.
    EXPECT_TRUE(NearVector(out.m_Center, Vector3f(0, 3, 0), 1e-5f));
    EXPECT_TRUE(NearVector(out.m_Extent, Vector3f(2, 2, 3), 1e-5f));
}
} // namespace
