#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <gtest/gtest.h>

using namespace VeltaEngine;

// The text forms show every component in order, the matrix row by row.
TEST(ValueTypeText, ComponentsInOrder)
{
    EXPECT_EQ(Quenix::ToUtf8(Vector2(1, -2.5f).ToText()), "(1.0, -2.5)");
    EXPECT_EQ(Quenix::ToUtf8(Vector3(1, 2, -3.5f).ToText()), "(1.0, 2.0, -3.5)");
    EXPECT_EQ(Quenix::ToUtf8(Vector4(0, 0.5f, 100, -1).ToText()), "(0.0, 0.5, 100.0, -1.0)");
    EXPECT_EQ(Quenix::ToUtf8(Quaternion::Identity().ToString()), "(0.0, 0.0, 0.0, 1.0)");
    EXPECT_EQ(Quenix::ToUtf8(Color(1, 0.5f, 0.25f).ToString()),
              "Color(1.000, 0.500, 0.250, 1.000)");
    EXPECT_EQ(Quenix::ToUtf8(Color32(1, 2, 3, 255).ToString()), "Color32(1, 2, 3, 255)");
    EXPECT_EQ(Quenix::ToUtf8(Rect(1, 2, 30, -4).ToString()),
              "Rect(x 1.00, y 2.00, width 30.00, height -4.00)");
}

TEST(ValueTypeText, MatrixRowByRow)
{
    Matrix4x4 m = Matrix4x4::Identity();
    m.SetElementAt(0, 3, 7.0f);  // translation x
    m.SetElementAt(2, 1, -0.5f); // row 2, column 1
    EXPECT_EQ(Quenix::ToUtf8(m.ToText()), "1.00000\t0.00000\t0.00000\t7.00000\n"
                                          "0.00000\t1.00000\t0.00000\t0.00000\n"
                                          "0.00000\t-0.50000\t1.00000\t0.00000\n"
                                          "0.00000\t0.00000\t0.00000\t1.00000\n");
}
