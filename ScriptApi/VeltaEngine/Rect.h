#pragma once

#include "ScriptApi/VeltaEngine/Vector2.h"

namespace VeltaEngine
{
struct Vector3;

// A rectangle of script code: the minimum corner (x, y) and the size. Width and height may be
// negative (an inverted rectangle, which contains no point); the maximum corner is
// (x + width, y + height), and the minimum edges are inside, the maximum edges outside.
struct Rect
{
    QUENIX_STRUCT(Rect);

public:
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : m_X(x), m_Y(y), m_Width(width), m_Height(height)
    {
    }

    constexpr float get_x() const { return m_X; }
    constexpr float get_y() const { return m_Y; }
    constexpr float get_width() const { return m_Width; }
    constexpr float get_height() const { return m_Height; }
    void set_x(float value) { m_X = value; }
    void set_y(float value) { m_Y = value; }
    void set_width(float value) { m_Width = value; }
    void set_height(float value) { m_Height = value; }

    constexpr Vector2 get_position() const { return Vector2(m_X, m_Y); }
    constexpr Vector2 get_size() const { return Vector2(m_Width, m_Height); }
    constexpr Vector2 get_center() const
    {
        return Vector2(m_X + m_Width * 0.5f, m_Y + m_Height * 0.5f);
    }
    constexpr Vector2 GetMinCorner() const { return Vector2(m_X, m_Y); }
    constexpr Vector2 GetMaxCorner() const { return Vector2(m_Width + m_X, m_Height + m_Y); }
    constexpr float GetMinX() const { return m_X; }
    constexpr float GetMinY() const { return m_Y; }
    constexpr float GetMaxX() const { return m_Width + m_X; }
    constexpr float GetMaxY() const { return m_Height + m_Y; }

    // Moves one edge and keeps the opposite one; moving a minimum past the maximum inverts.
    void SetMinX(float value);
    void SetMinY(float value);
    void SetMaxX(float value) { m_Width = value - m_X; }
    void SetMaxY(float value) { m_Height = value - m_Y; }

    bool Contains(const Vector2& point) const;
    // z is ignored.
    bool Contains(const Vector3& point) const;
    bool Overlaps(const Rect& other) const;
    // With allowInverse, both rectangles are normalised first.
    bool Overlaps(const Rect& other, bool allowInverse) const;
    // The same area with non-negative width and height.
    static Rect Normalized(const Rect& r);

    // The equality operator: all four fields equal as floats, so never with a NaN.
    static constexpr bool IsEqual(const Rect& a, const Rect& b)
    {
        return a.m_X == b.m_X && a.m_Y == b.m_Y && a.m_Width == b.m_Width &&
               a.m_Height == b.m_Height;
    }
    static constexpr bool IsNotEqual(const Rect& a, const Rect& b) { return !IsEqual(a, b); }

    // False unless other is a boxed Rect; then the fields are compared with the float equality
    // of the class library, in which NaN equals NaN.
    bool Equals(const Quenix::Ref<Quenix::Object>& other) const;
    // h(x) ^ (h(width) << 2) ^ (h(y) >> 2) ^ (h(height) >> 1), h being the float's pattern as
    // a signed integer and >> arithmetic.
    int GetHashCode() const;
    // "Rect(x ..., y ..., width ..., height ...)" with two decimals.
    Quenix::String ToString() const;

private:
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
};

static_assert(sizeof(Rect) == 16, "Rect crosses internal calls as four floats");

constexpr bool operator==(const Rect& a, const Rect& b)
{
    return Rect::IsEqual(a, b);
}
constexpr bool operator!=(const Rect& a, const Rect& b)
{
    return Rect::IsNotEqual(a, b);
}
} // namespace VeltaEngine
