#pragma once

#include "ScriptApi/VeltaEngine/Color32.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "ScriptApi/VeltaEngine/Vector4.h"

#include <cstdint>

namespace VeltaEngine
{
// One vertex of a UI mesh as the engine writes it, without gaps: position, normal, colour, four
// texture coordinate sets and the tangent (76 bytes).
struct UIVertex
{
    QUENIX_STRUCT(UIVertex);

public:
    Vector3 vertexPosition;
    Vector3 vertexNormal;
    Color32 vertexColor;
    Vector2 texCoord0;
    Vector2 texCoord1;
    Vector2 texCoord2;
    Vector2 texCoord3;
    Vector4 vertexTangent;

    static const Color32 s_DefaultColor;
    static const Vector4 s_DefaultTangent;
    // Position 0, normal (0, 0, -1), white, texture coordinates 0, tangent (1, 0, 0, -1).
    static const UIVertex simpleVert;
};
static_assert(sizeof(UIVertex) == 76, "UIVertex crosses as 76 bytes");

// One character of a laid-out text: its cursor position and its width.
struct UICharInfo
{
    QUENIX_STRUCT(UICharInfo);

public:
    Vector2 cursorPos;
    float charWidth = 0.0f;
};
static_assert(sizeof(UICharInfo) == 12, "UICharInfo crosses as 12 bytes");

// One line of a laid-out text: its first character, its height, its top and its leading.
struct UILineInfo
{
    QUENIX_STRUCT(UILineInfo);

public:
    std::int32_t startCharIdx = 0;
    std::int32_t height = 0;
    float topY = 0.0f;
    float leading = 0.0f;
};
static_assert(sizeof(UILineInfo) == 16, "UILineInfo crosses as 16 bytes");
} // namespace VeltaEngine
