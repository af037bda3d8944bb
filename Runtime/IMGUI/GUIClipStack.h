#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

class InputEvent;

// One clip area: where it is visible on screen, how its local origin is scrolled and the
// offsets accumulated from the frames below.
struct GUIClipFrame
{
    Rectf physicalRect;
    Rectf requestedRect;
    Vector2f scrollOffset{0, 0};
    Vector2f globalScrollOffset{0, 0};
    Vector2f renderOffset{0, 0};
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f clipTextureMatrix = Matrix4x4f::identity;
    float scale = 1.0f;
};

// The stack of rectangles that limits where GUI content is visible and in which coordinates
// script code works. Its top frame decides the mouse position that script code sees, whether
// the mouse is inside the visible area and, while repainting, the device projection.
class GUIClipStack
{
public:
    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    void Clear() { m_Frames.clear(); }
    // scrollOffset is adjusted for the part of the rectangle cut off at the parent's edges.
    void Push(InputEvent& event, const Rectf& screenRect, Vector2f& scrollOffset,
              const Vector2f& renderOffset);
    void Pop(InputEvent& event);
    void SetGUIMatrix(InputEvent& event, const Matrix4x4f& matrix);
    void Apply(InputEvent& event, const GUIClipFrame& frame);
    // A screen GUI point in the top frame's local coordinates.
    Vector2f UnclipToLocal(const Vector2f& point) const;

    const std::vector<GUIClipFrame>& Frames() const { return m_Frames; }
    const Matrix4x4f& GetGUIMatrix() const { return m_GuiMatrix; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool MouseInsideClip() const { return m_MouseInsideClip != 0; }
    const Vector2f& AbsoluteMouse() const { return m_AbsoluteMouse; }

private:
    void UpdateMouse(InputEvent& event);
    void SetUpRepaint(const GUIClipFrame& frame);

    std::vector<GUIClipFrame> m_Frames;
    Matrix4x4f m_GuiMatrix = Matrix4x4f::identity;
    Matrix4x4f m_InverseGuiMatrix = Matrix4x4f::identity;
    Matrix4x4f m_FullMatrix = Matrix4x4f::identity;
    Matrix4x4f m_InverseFullMatrix = Matrix4x4f::identity;
    Vector2f m_AbsoluteMouse{0, 0};
    Vector2f m_AbsoluteLastMouse{0, 0};
    Rectf m_VisibleRect;
    int m_MouseInsideClip = 0;
};

// The point under the matrix with the projective divide; (0, 0) for a vanishing w.
Vector2f TransformGUIPoint(const Matrix4x4f& matrix, const Vector2f& point);
