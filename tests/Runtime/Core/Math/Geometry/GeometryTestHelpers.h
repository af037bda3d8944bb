#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace GeometryTests
{
// GLM serves as the independent reference for matrix maths in these tests; both libraries are
// column-major with column vectors, so the elements copy over one to one.
inline Matrix4x4f FromGlm(const glm::mat4& m)
{
    return Matrix4x4f(glm::value_ptr(m));
}

inline Vector3f FromGlm(const glm::vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline std::string ToText(const Vector3f& v)
{
    std::ostringstream text;
    text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}

inline ::testing::AssertionResult NearVector(const Vector3f& actual, const Vector3f& expected,
                                             float tolerance)
{
    if (CompareApproximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ToText(actual) << " is not within " << tolerance << " of " << ToText(expected);
}
} // namespace GeometryTests
