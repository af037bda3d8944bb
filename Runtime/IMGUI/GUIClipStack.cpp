#include "Runtime/IMGUI/GUIClipStack.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
GUIClipFrame TopLevelFrame()
{
    GUIClipFrame frame;
    frame.physicalRect = Rectf{-10000, -10000, 40000, 40000};
    frame.requestedRect = frame.physicalRect;
    frame.scrollOffset = Vector2f(10000, 10000);
    return frame;
}

Matrix4x4f InverseOrIdentity(const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!matrix.InvertFull(inverse))
        inverse.SetIdentity();
    return inverse;
}

Vector2f Minus(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
} // namespace

Vector2f TransformGUIPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector4f r = matrix * Vector4f(point.x, point.y, 0.0f, 1.0f);
    if (std::fabs(r.w) <= 1e-7f)
        return Vector2f(0, 0);
    return Vector2f(r.x / r.w, r.y / r.w);
}

void GUIClipStack::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMouse = event.position;
    m_AbsoluteLastMouse = Minus(event.position, event.delta);
    m_FullMatrix.SetIdentity();
    m_InverseFullMatrix.SetIdentity();
    m_GuiMatrix.SetIdentity();
    m_InverseGuiMatrix.SetIdentity();
    m_Frames.clear();
    m_Frames.push_back(TopLevelFrame());
    Apply(event, m_Frames.back());
}

void GUIClipStack::EndOnGUI(InputEvent& event)
{
    if (event.type != InputEvent::kNotSet && event.type != InputEvent::kUsed &&
        m_Frames.size() != 1)
    {
        if (m_Frames.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure "
                        "they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they "
                    "are balanced)");
    }
    if (!m_Frames.empty())
        m_Frames.pop_back();
    event.position = m_AbsoluteMouse;
    event.delta = Minus(m_AbsoluteMouse, m_AbsoluteLastMouse);
}

void GUIClipStack::Push(InputEvent& event, const Rectf& screenRect, Vector2f& scrollOffset,
                        const Vector2f& renderOffset)
{
    if (m_Frames.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipFrame parent = m_Frames.back();
    const Rectf& p = parent.physicalRect;
    float x0 = screenRect.x + p.x + parent.scrollOffset.x;
    float y0 = screenRect.y + p.y + parent.scrollOffset.y;
    float x1 = p.x + parent.scrollOffset.x + screenRect.x + screenRect.width;
    float y1 = p.y + parent.scrollOffset.y + screenRect.y + screenRect.height;
    if (x0 < p.x)
    {
        scrollOffset.x += x0 - p.x;
        x0 = p.x;
    }
    if (y0 < p.y)
    {
        scrollOffset.y += y0 - p.y;
        y0 = p.y;
    }
    x1 = std::max(std::min(x1, p.x + p.width), x0);
    y1 = std::max(std::min(y1, p.y + p.height), y0);
    GUIClipFrame frame;
    frame.physicalRect = Rectf{x0, y0, x1 - x0, y1 - y0};
    frame.requestedRect = screenRect;
    frame.scrollOffset = scrollOffset;
    frame.globalScrollOffset = Vector2f(parent.globalScrollOffset.x + scrollOffset.x,
                                        parent.globalScrollOffset.y + scrollOffset.y);
    frame.renderOffset =
        Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    m_Frames.push_back(frame);
    Apply(event, m_Frames.back());
}

void GUIClipStack::Pop(InputEvent& event)
{
    if (m_Frames.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Frames.pop_back();
    Apply(event, m_Frames.back());
}

void GUIClipStack::SetGUIMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!matrix.InvertFull(inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                    "invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_GuiMatrix = matrix;
    m_InverseGuiMatrix = inverse;
    if (!m_Frames.empty())
        Apply(event, m_Frames.back());
}

void GUIClipStack::Apply(InputEvent& event, const GUIClipFrame& frame)
{
    m_FullMatrix = m_GuiMatrix * frame.matrix;
    m_InverseFullMatrix = InverseOrIdentity(m_FullMatrix);
    UpdateMouse(event);
    m_VisibleRect = Rectf{-frame.scrollOffset.x, -frame.scrollOffset.y, frame.physicalRect.width,
                          frame.physicalRect.height};
    if (event.type == InputEvent::kRepaint)
        SetUpRepaint(frame);
}

void GUIClipStack::UpdateMouse(InputEvent& event)
{
    if (m_Frames.empty())
        return;
    event.position = UnclipToLocal(m_AbsoluteMouse);
    const Vector2f p = TransformGUIPoint(m_InverseFullMatrix, m_AbsoluteMouse);
    const Rectf& r = m_Frames.back().physicalRect;
    m_MouseInsideClip =
        r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height ? -1 : 0;
    if (event.type != 6)
        event.delta = Minus(event.position, UnclipToLocal(m_AbsoluteLastMouse));
}

Vector2f GUIClipStack::UnclipToLocal(const Vector2f& point) const
{
    if (m_Frames.empty())
        return Vector2f(0, 0);
    const Vector2f p = TransformGUIPoint(m_InverseFullMatrix, point);
    const GUIClipFrame& top = m_Frames.back();
    return Vector2f(p.x - top.physicalRect.x - top.scrollOffset.x,
                    p.y - top.physicalRect.y - top.scrollOffset.y);
}

void GUIClipStack::SetUpRepaint(const GUIClipFrame& frame)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const float w = std::max(frame.physicalRect.width, 0.0f);
    const float h = std::max(frame.physicalRect.height, 0.0f);
    const Vector2f origin(frame.physicalRect.x - frame.renderOffset.x,
                          frame.physicalRect.y - frame.renderOffset.y);
    float targetWidth = 0, targetHeight = 0;
    if (RenderTexture* active = RenderTexture::FindActive(0))
    {
        targetWidth = float(active->DataWidth());
        targetHeight = float(active->DataHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPointer())
    {
        targetWidth = float(screen->GetWidth());
        targetHeight = float(screen->GetHeight());
    }
    if (targetWidth <= 0 || targetHeight <= 0)
        return;
    const Vector3f scale(w / targetWidth, h / targetHeight, 1.0f);
    const Vector2f p = TransformGUIPoint(m_FullMatrix, origin);
    Matrix4x4f placement;
    placement.SetTRS(Vector3f(scale.x * p.x, scale.y * p.y, 0), Quaternionf::identity, scale);
    device->SetViewportRect(RectInt{0, 0, int(targetWidth), int(targetHeight)});
    const Vector2f q =
        TransformGUIPoint(m_FullMatrix, Vector2f(-frame.scrollOffset.x, -frame.scrollOffset.y));
    const float left = scale.x * q.x, top = scale.y * q.y;
    IMGUIState* state = GetCurrentIMGUIState();
    const float ppp = state != nullptr && state->pixelsPerPoint > 0 ? state->pixelsPerPoint : 1.0f;
    SetGUIProjection(placement * m_FullMatrix, left, left + frame.physicalRect.width / ppp,
                     top + frame.physicalRect.height / ppp, top);
    SetGUIClipTextureMatrix(m_VisibleRect, frame.clipTextureMatrix);
}
