#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace TextRendering
{
class Font;

// What a cached text was generated from; every field is part of the lookup key.
struct TextMeshSettings
{
    std::int32_t anchor = 0;    // 0-8 upper left to lower right; 9 any (lookups only)
    std::int32_t alignment = 0; // 0 left, 1 centre, 2 right; 3 from the anchor (lookups only)
    bool richText = true;
    bool pixelCorrect = true;
    std::uint32_t color = 0xFFFFFFFFu; // packed RGBA, r in the low byte
    std::int32_t fontSize = 0;
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float pixelsPerPoint = 1.0f;
    std::int32_t fontStyle = 0;
};

// A generated vertex as screen-space drawing takes it: position, packed colour, uv0 (24 bytes).
struct TextDrawVertex
{
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// A text laid out once with a font and settings, kept while it is looked up: its mesh, its
// extents and the cursor position of every character plus the end.
class TextMeshGenerator
{
public:
    ~TextMeshGenerator();

    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetExtents() const { return m_Extents; }
    std::int32_t GetFontInstanceId() const { return m_Font; }
    const TextMeshSettings& GetSettings() const { return m_Settings; }
    const std::vector<std::uint16_t>& GetText() const { return m_Text; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    std::int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    // The mesh's vertices and the indices of all its sub-meshes in slot order.
    const std::vector<TextDrawVertex>& GetDrawVertices() const { return m_DrawVertices; }
    const std::vector<std::uint16_t>& GetDrawIndices() const { return m_DrawIndices; }

    // Where the text block goes inside rect (x, y, w, h) for the anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, std::int32_t index) const;
    std::int32_t GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;

    // Drops the records unused for more than 5 frames.
    static void GarbageCollect();
    // Drops every record.
    static void Flush();
    static std::size_t CachedCount();

private:
    friend class TextLayoutState;
    friend TextMeshGenerator* GetTextMeshGenerator(const std::uint16_t*, std::int32_t, Font*,
                                                   const TextMeshSettings&);
    void Generate(Font& font);
    bool Matches(std::int32_t font, const std::uint16_t* text, std::int32_t length,
                 const TextMeshSettings& wanted) const;

    Mesh* m_Mesh = nullptr;
    std::int32_t m_MeshInstanceId = 0; // the mesh may be freed before the cache at shutdown
    std::int32_t m_Font = 0;
    Rectf m_Extents;
    TextMeshSettings m_Settings;
    std::vector<std::uint16_t> m_Text;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<TextDrawVertex> m_DrawVertices;
    std::vector<std::uint16_t> m_DrawIndices;
    std::int32_t m_LastUsedFrame = 0;
};

// The cached record of the text (UTF-16) with the font (null: the built-in font); made and
// generated on a miss. Valid for the rest of the frame. Null only when no font can be had.
TextMeshGenerator* GetTextMeshGenerator(const std::uint16_t* text, std::int32_t length, Font* font,
                                        const TextMeshSettings& settings);

// Text as UTF-16 from UTF-8.
std::vector<std::uint16_t> Utf8ToUtf16(const char* text);
} // namespace TextRendering
