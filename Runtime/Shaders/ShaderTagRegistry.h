#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// Tag names and values of shaders, sub-shaders and passes interned as small integers. 0 is no
// tag (the empty text and "<invalid>"); texts compare case-insensitively, so "Vertex" and
// "VERTEX" are one id. Any thread.
using ShaderTagId = std::int32_t;

namespace ShaderTagRegistry
{
// Registers the well-known texts in their fixed order (ids 1 to 26).
void Initialize();
void Cleanup();
ShaderTagId GetId(const basic_string& text);
// The text as first registered; "" for 0, "<unknown tag>" for an id never handed out.
basic_string GetName(ShaderTagId id);
} // namespace ShaderTagRegistry

inline ShaderTagId ShaderTagNameToId(const basic_string& text)
{
    return ShaderTagRegistry::GetId(text);
}
inline basic_string ShaderTagIdToName(ShaderTagId id)
{
    return ShaderTagRegistry::GetName(id);
}

// Well-known ids; 0 until Initialize has run.
extern ShaderTagId kLightModeTagId;
extern ShaderTagId kShadowCasterTagId;
extern ShaderTagId kShadowCollectorTagId;
extern ShaderTagId kVertexTagId;
extern ShaderTagId kVertexLMTagId;
extern ShaderTagId kVertexLMRGBMTagId;
extern ShaderTagId kTrueTagId;
extern ShaderTagId kQueueTagId;
extern ShaderTagId kRequireOptionsTagId;
extern ShaderTagId kForceNoShadowCastingTagId;
extern ShaderTagId kIgnoreProjectorTagId;
extern ShaderTagId kShadowSupportTagId;
extern ShaderTagId kPassFlagsTagId;
extern ShaderTagId kRenderTypeTagId;
extern ShaderTagId kDisableBatchingTagId;
extern ShaderTagId kLodFadingTagId;
extern ShaderTagId kRenderPipelineTagId;

inline constexpr int kLightModeCount = 14;
// The id of each light mode's name, by light mode.
extern ShaderTagId LightModeTagIds[kLightModeCount];
