#include "Runtime/GfxDevice/Services/MatrixStack.h"

#include "Runtime/Core/Log/LogAssert.h"

namespace
{
MatrixStack s_WorldStack;
MatrixStack s_ViewStack;
MatrixStack s_ProjectionStack;
} // namespace

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Entries[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Entries[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

MatrixStack& GetWorldMatrixStack()
{
    return s_WorldStack;
}

MatrixStack& GetViewMatrixStack()
{
    return s_ViewStack;
}

MatrixStack& GetProjectionMatrixStack()
{
    return s_ProjectionStack;
}
