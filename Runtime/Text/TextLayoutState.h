#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Text/FormatStack.h"
#include "Runtime/Text/RichText.h"

#include <cstdint>
#include <vector>

namespace TextRendering
{
class Font;
class TextMeshGenerator;

inline constexpr int kMaxTextMaterials = 8;

// A generated vertex (76 bytes); also the element of the script-side vertex list.
struct UIVertex
{
    Vector3f position;
    Vector3f normal{0.0f, 0.0f, -1.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};
    Vector2f uv0, uv1, uv2, uv3;
    float tangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
};
static_assert(sizeof(UIVertex) == 76, "UIVertex is stored as 76 bytes");

// One laid-out line: its first character, its height, its top and its extra leading.
struct UILineInfo
{
    std::int32_t startCharIdx = 0;
    std::int32_t height = 0;
    float topY = 0.0f;
    float leading = 0.0f;
};

struct TextLayoutSettings
{
    std::uint32_t color = 0xFFFFFFFFu; // packed RGBA, r in the low byte
    std::int32_t fontSize = 0;
    Vector2f limits{0.0f, 0.0f};       // width and height; 0 or less: no wrapping
    bool richText = false;
    std::int32_t fontStyle = 0;
    float sizeTagScale = 1.0f;
    float lineSpacing = 1.0f;
    float pixelsPerPoint = 1.0f;
    float scale = 1.0f;
    std::int32_t alignment = 0; // 0 left, 1 centre, 2 right
    std::int32_t tabSize = 4;
    bool pixelCorrect = true;
    bool allowVerticalOverflow = false;
    bool alignByGeometry = false;
};

// The layout of one text: quads per character, index lists per material slot, cursor positions,
// advances, sizes, lines and extents. Lives for one generation: Init, Prepare, Layout, then
// ComputeExtents and FillMesh or the caller's own output.
class TextLayoutState
{
public:
    void Init(const std::uint16_t* text, std::int32_t length, Font& font,
              const TextLayoutSettings& settings, std::vector<UIVertex>& vertices);
    void Prepare();
    bool Layout(std::uint32_t* errorFlags);
    Rectf ComputeExtents() const;
    void FillMesh(TextMeshGenerator& record);

    std::int32_t CharacterCount() const { return m_CharacterCount; }
    std::int32_t BasePixelSize() const { return m_BaseSize; }
    // Vertices written so far.
    std::int32_t VertexCount() const { return m_VertexWrite; }
    std::int32_t MaterialCount() const { return m_MaterialCount; }
    bool Succeeded() const { return m_Success; }
    const std::vector<Vector2f>& CursorPositions() const { return m_Cursor; }
    const std::vector<float>& Advances() const { return m_Advance; }
    const std::vector<float>& Sizes() const { return m_Size; }
    const std::vector<UILineInfo>& Lines() const { return m_Lines; }
    const std::vector<FormatChange>& FormatChanges() const { return m_Changes; }
    const std::vector<std::uint16_t>& Indices(int material) const { return m_Indices[material]; }

private:
    float Round(float v) const;
    float Scaled(float v, float size) const;
    float AdvanceOf(std::uint16_t character);
    bool ApplyFormatChanges(std::int32_t& i);
    void EmitZeroQuad(std::int32_t i);
    void AppendQuadIndices(std::int32_t i);
    bool EmitGlyph(std::int32_t i, std::uint16_t character, std::uint32_t* errorFlags);
    void AdvanceSpace(std::int32_t i);
    bool AdvanceTab(std::int32_t i);
    bool BreakLine(std::int32_t i);
    bool FinishLine(std::int32_t first, std::int32_t end, float& advance);
    bool WrapWord(std::int32_t i);
    void AlignLine(std::int32_t first, std::int32_t last, std::int32_t through);
    void MoveCharacters(std::int32_t first, std::int32_t through, float dx, float dy);
    void TrackWordStart(std::int32_t i);
    bool CheckWidth(std::int32_t i, float advance);

    // Input.
    const std::uint16_t* m_Text = nullptr;
    std::int32_t m_Length = 0;
    Font* m_Font = nullptr;
    TextLayoutSettings m_Settings;
    std::int32_t m_BaseSize = 0;
    std::int32_t m_TabWidth = 0;
    float m_SpaceAdvance = 0.0f;

    // Output.
    std::vector<FormatChange> m_Changes;
    std::vector<std::uint16_t> m_Indices[kMaxTextMaterials];
    std::vector<UIVertex>* m_Vertices = nullptr;
    std::vector<Vector2f> m_Cursor;
    std::vector<float> m_Advance;
    std::vector<float> m_Size;
    std::vector<UILineInfo> m_Lines;
    float m_Top = 0.0f;
    float m_Bottom = 0.0f;
    float m_WidestLine = 0.0f;
    std::int32_t m_MaterialCount = 1;
    bool m_Success = true;

    // Cursor.
    std::size_t m_NextChange = 0;
    std::int32_t m_PreviousGlyph = -1;
    std::int32_t m_LineStart = 0;
    std::int32_t m_WordStart = 0;
    std::int32_t m_LastBreak = 0;
    std::int32_t m_CharacterCount = 0;
    std::int32_t m_PendingWhitespace = 0;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WordStartX = 0.0f;
    float m_PreviousDescent = 0.0f;
    Vector3f m_Pen;
    FormatStack m_Format;
    std::int32_t m_VertexWrite = 0;
    std::int32_t m_Current = 0;
};
} // namespace TextRendering
