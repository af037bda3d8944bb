#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/Services/MatrixStack.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

TEST(MatrixStack, AnEmptyStackRefusesAPopAndKeepsTheIdentity)
{
    MatrixStack stack;
    ScopedLogCapture capture;
    stack.Pop();
    EXPECT_TRUE(capture.Contains("Matrix stack empty"));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_EQ(stack.Top(), Matrix4x4f::identity);
}

TEST(MatrixStack, PopsReturnThePushesInReverseOrder)
{
    MatrixStack stack;
    stack.Push(Translation(1));
    stack.Push(Translation(2));
    stack.Pop();
    EXPECT_EQ(stack.Top(), Translation(2));
    stack.Pop();
    EXPECT_EQ(stack.Top(), Translation(1));
}

TEST(MatrixStack, FifteenPushesFitAndTheSixteenthIsRefused)
{
    MatrixStack stack;
    ScopedLogCapture capture;
    for (int i = 0; i < 15; ++i)
        stack.Push(Translation(static_cast<float>(i)));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Push(Translation(99));
    EXPECT_TRUE(capture.Contains("Matrix stack full depth reached"));
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Pop();
    EXPECT_EQ(stack.Top(), Translation(14));
}

TEST(MatrixStack, ResetForgetsEverySavedMatrix)
{
    MatrixStack stack;
    stack.Push(Translation(3));
    stack.Reset();
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_EQ(stack.Top(), Matrix4x4f::identity);
}
} // namespace
