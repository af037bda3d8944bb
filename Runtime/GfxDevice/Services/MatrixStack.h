#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

// A fixed stack of 16 matrices: entries below depth - 1 are saved matrices (the most recent
// at depth - 2), entry depth - 1 is where the next push writes, so at most 15 matrices can be
// saved. Overflow and underflow are logged as errors and change nothing. Main thread only.
class MatrixStack
{
public:
    static constexpr int kMaxDepth = 16;

    MatrixStack() { Reset(); }

    // Depth 1, entry 0 the identity.
    void Reset();
    void Push(const Matrix4x4f& matrix);
    void Pop();
    // Entry depth - 1: after a pop the matrix of the matching push.
    const Matrix4x4f& Top() const { return m_Entries[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Entries[kMaxDepth];
    int m_Depth = 1;
};

// The three stacks of the immediate-mode drawing API's saved matrices.
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();
