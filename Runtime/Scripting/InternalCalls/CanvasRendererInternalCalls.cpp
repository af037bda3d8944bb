#include "Runtime/Scripting/InternalCalls/CanvasRendererInternalCalls.h"

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/CorlibTypes.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/NativeSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextRenderingScriptClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/TextLayoutState.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

using UI::CanvasRenderer;
using UIVertex = TextRendering::UIVertex;

namespace
{
CanvasRenderer& RendererSelf(ScriptingObject* self)
{
    return UnwrapNativeSelf<CanvasRenderer>(self);
}

// One per-channel list of the vertex streams: where the channel lies in a UIVertex, its size
// and the class of the list's elements.
struct UIVertexChannel
{
    std::size_t offset;
    std::size_t size;
    const ScriptingClass* elementClass;
    ScriptingObject* list;
};

constexpr std::size_t kChannelCount = 6;

// In the order the lists are filled: positions, normals, colours, first uvs, second uvs,
// tangents.
std::array<UIVertexChannel, kChannelCount> ChannelsOf(ScriptingObject* positions, ScriptingObject* normals,
                                                    ScriptingObject* colors, ScriptingObject* uv0S,
                                                    ScriptingObject* uv1S, ScriptingObject* tangents)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    return {{
        {offsetof(UIVertex, position), sizeof(UIVertex::position), core.vector3, positions},
        {offsetof(UIVertex, normal), sizeof(UIVertex::normal), core.vector3, normals},
        {offsetof(UIVertex, color), sizeof(UIVertex::color), core.color32, colors},
        {offsetof(UIVertex, uv0), sizeof(UIVertex::uv0), core.vector2, uv0S},
        {offsetof(UIVertex, uv1), sizeof(UIVertex::uv1), core.vector2, uv1S},
        {offsetof(UIVertex, tangent), sizeof(UIVertex::tangent), core.vector4, tangents},
    }};
}

const char* VertexBytes(ScriptingObject* vertices)
{
    return static_cast<const char*>(ScriptingListData(vertices));
}

// Each channel list sized for the vertices (its address, null for a null list), then every
// vertex's channels copied in one pass over the records.
void SplitChannels(const std::array<UIVertexChannel, kChannelCount>& channels, const char* vertices,
                   std::int32_t count)
{
    std::array<char*, kChannelCount> out{};
    for (std::size_t c = 0; c < kChannelCount; ++c)
        if (channels[c].list != nullptr)
            out[c] = static_cast<char*>(
                ScriptingListResizeForWrite(channels[c].list, channels[c].elementClass, count));
    if (vertices == nullptr)
        return;
    // The sizes are constants so that each copy is a plain load and store rather than a call.
    const auto copy = [&]<std::size_t C>(std::integral_constant<std::size_t, C>, std::int32_t i,
                                         const char* vertex) {
        constexpr std::size_t kSizes[kChannelCount] = {
            sizeof(UIVertex::position), sizeof(UIVertex::normal), sizeof(UIVertex::color),
            sizeof(UIVertex::uv0),      sizeof(UIVertex::uv1),    sizeof(UIVertex::tangent)};
        if (out[C] != nullptr)
            std::memcpy(out[C] + std::size_t(i) * kSizes[C], vertex + channels[C].offset, kSizes[C]);
    };
    for (std::int32_t i = 0; i < count; ++i)
    {
        const char* vertex = vertices + std::size_t(i) * sizeof(UIVertex);
        copy(std::integral_constant<std::size_t, 0>{}, i, vertex);
        copy(std::integral_constant<std::size_t, 1>{}, i, vertex);
        copy(std::integral_constant<std::size_t, 2>{}, i, vertex);
        copy(std::integral_constant<std::size_t, 3>{}, i, vertex);
        copy(std::integral_constant<std::size_t, 4>{}, i, vertex);
        copy(std::integral_constant<std::size_t, 5>{}, i, vertex);
    }
}

void GatherChannel(const UIVertexChannel& channel, const std::int32_t* indices, std::int32_t count,
                   std::vector<UIVertex>& built)
{
    const char* source = static_cast<const char*>(ScriptingListData(channel.list));
    const std::int32_t available = source != nullptr ? ScriptingListCount(channel.list) : 0;
    for (std::int32_t j = 0; j < count; ++j)
    {
        const std::int32_t d = indices[j];
        char* target = reinterpret_cast<char*>(&built[std::size_t(j)]) + channel.offset;
        if (d >= 0 && d < available)
            std::memcpy(target, source + std::size_t(d) * channel.size, channel.size);
    }
}
} // namespace

void CanvasRenderer_INTERNAL_CALL_SetColor(ScriptingObject* self, const ColorRGBA* color)
{
    RendererSelf(self).SetColor(*color);
}

void CanvasRenderer_INTERNAL_CALL_GetColor(ScriptingObject* self, ColorRGBA* color)
{
    *color = RendererSelf(self).GetColor();
}

void CanvasRenderer_INTERNAL_CALL_EnableRectClipping(ScriptingObject* self, const Rectf* rect)
{
    RendererSelf(self).EnableRectClipping(Vector4f(rect->x, rect->y, rect->width, rect->height));
}

void CanvasRenderer_DisableRectClipping(ScriptingObject* self)
{
    RendererSelf(self).DisableRectClipping();
}

void CanvasRenderer_set_hasPopInstruction(ScriptingObject* self, bool value)
{
    RendererSelf(self).SetHasPopInstruction(value);
}

std::int32_t CanvasRenderer_get_materialCount(ScriptingObject* self)
{
    return RendererSelf(self).GetMaterialCount();
}

void CanvasRenderer_set_materialCount(ScriptingObject* self, std::int32_t count)
{
    RendererSelf(self).SetMaterialCount(count);
}

void CanvasRenderer_SetMaterial(ScriptingObject* self, ScriptingObject* material, std::int32_t index)
{
    RendererSelf(self).SetMaterial(NativeOrNull<Material>(material), index);
}

void CanvasRenderer_set_popMaterialCount(ScriptingObject* self, std::int32_t count)
{
    RendererSelf(self).SetPopMaterialCount(count);
}

void CanvasRenderer_SetPopMaterial(ScriptingObject* self, ScriptingObject* material, std::int32_t index)
{
    RendererSelf(self).SetPopMaterial(NativeOrNull<Material>(material), index);
}

void CanvasRenderer_SetTexture(ScriptingObject* self, ScriptingObject* texture)
{
    RendererSelf(self).SetTexture(NativeOrNull<Texture>(texture));
}

void CanvasRenderer_SetAlphaTexture(ScriptingObject* self, ScriptingObject* texture)
{
    RendererSelf(self).SetAlphaTexture(NativeOrNull<Texture>(texture));
}

void CanvasRenderer_SetMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    RendererSelf(self).SetMesh(NativeOrNull<Mesh>(mesh));
}

void CanvasRenderer_Clear(ScriptingObject* self)
{
    RendererSelf(self).Clear();
}

bool CanvasRenderer_get_cull(ScriptingObject* self)
{
    return RendererSelf(self).GetCull();
}

void CanvasRenderer_set_cull(ScriptingObject* self, bool value)
{
    RendererSelf(self).SetCull(value);
}

std::int32_t CanvasRenderer_get_absoluteDepth(ScriptingObject* self)
{
    return RendererSelf(self).GetAbsoluteDepth();
}

bool CanvasRenderer_get_hasMoved(ScriptingObject* self)
{
    return RendererSelf(self).HasMoved();
}

void CanvasRenderer_SplitUIVertexStreamsInternal(ScriptingObject* vertices, ScriptingObject* positions,
                                                 ScriptingObject* colors, ScriptingObject* uv0S,
                                                 ScriptingObject* uv1S, ScriptingObject* normals,
                                                 ScriptingObject* tangents)
{
    const char* source = VertexBytes(vertices);
    const std::int32_t count = source != nullptr ? ScriptingListCount(vertices) : 0;
    SplitChannels(ChannelsOf(positions, normals, colors, uv0S, uv1S, tangents), source, count);
}

void CanvasRenderer_SplitIndiciesStreamsInternal(ScriptingObject* vertices, ScriptingObject* indices)
{
    const std::int32_t count = ScriptingListCount(vertices);
    auto* out = static_cast<std::int32_t*>(ScriptingListResizeForWrite(indices, GetCorlibTypes().int32, count));
    if (out == nullptr)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        out[i] = i;
}

void CanvasRenderer_CreateUIVertexStreamInternal(ScriptingObject* vertices, ScriptingObject* positions,
                                                 ScriptingObject* colors, ScriptingObject* uv0S,
                                                 ScriptingObject* uv1S, ScriptingObject* normals,
                                                 ScriptingObject* tangents, ScriptingObject* indices)
{
    const auto* indexData = static_cast<const std::int32_t*>(ScriptingListData(indices));
    const std::int32_t count = indexData != nullptr ? ScriptingListCount(indices) : 0;
    UIVertex zero;
    zero.normal = Vector3f(0.0f, 0.0f, 0.0f);
    for (std::uint8_t& channel : zero.color)
        channel = 0;
    for (float& component : zero.tangent)
        component = 0.0f;
    std::vector<UIVertex> built(std::size_t(count), zero);
    for (const UIVertexChannel& channel : ChannelsOf(positions, normals, colors, uv0S, uv1S, tangents))
        GatherChannel(channel, indexData, count, built);
    ScriptingListAssignValues(vertices, GetTextRenderingScriptClasses().uiVertex, built.data(), count,
                              sizeof(UIVertex));
}

void RegisterCanvasRendererInternalCalls()
{
    static const InternalCallEntry kCanvasRendererInternalCalls[] = {
        VELTA_INTERNAL_CALL("CanvasRenderer", "INTERNAL_CALL_SetColor", CanvasRenderer_INTERNAL_CALL_SetColor),
        VELTA_INTERNAL_CALL("CanvasRenderer", "INTERNAL_CALL_GetColor", CanvasRenderer_INTERNAL_CALL_GetColor),
        VELTA_INTERNAL_CALL("CanvasRenderer", "INTERNAL_CALL_EnableRectClipping",
                            CanvasRenderer_INTERNAL_CALL_EnableRectClipping),
        VELTA_INTERNAL_CALL("CanvasRenderer", "DisableRectClipping", CanvasRenderer_DisableRectClipping),
        VELTA_INTERNAL_CALL("CanvasRenderer", "set_hasPopInstruction", CanvasRenderer_set_hasPopInstruction),
        VELTA_INTERNAL_CALL("CanvasRenderer", "get_materialCount", CanvasRenderer_get_materialCount),
        VELTA_INTERNAL_CALL("CanvasRenderer", "set_materialCount", CanvasRenderer_set_materialCount),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SetMaterial", CanvasRenderer_SetMaterial),
        VELTA_INTERNAL_CALL("CanvasRenderer", "set_popMaterialCount", CanvasRenderer_set_popMaterialCount),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SetPopMaterial", CanvasRenderer_SetPopMaterial),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SetTexture", CanvasRenderer_SetTexture),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SetAlphaTexture", CanvasRenderer_SetAlphaTexture),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SetMesh", CanvasRenderer_SetMesh),
        VELTA_INTERNAL_CALL("CanvasRenderer", "Clear", CanvasRenderer_Clear),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SplitUIVertexStreamsInternal",
                            CanvasRenderer_SplitUIVertexStreamsInternal),
        VELTA_INTERNAL_CALL("CanvasRenderer", "SplitIndiciesStreamsInternal",
                            CanvasRenderer_SplitIndiciesStreamsInternal),
        VELTA_INTERNAL_CALL("CanvasRenderer", "CreateUIVertexStreamInternal",
                            CanvasRenderer_CreateUIVertexStreamInternal),
        VELTA_INTERNAL_CALL("CanvasRenderer", "get_cull", CanvasRenderer_get_cull),
        VELTA_INTERNAL_CALL("CanvasRenderer", "set_cull", CanvasRenderer_set_cull),
        VELTA_INTERNAL_CALL("CanvasRenderer", "get_absoluteDepth", CanvasRenderer_get_absoluteDepth),
        VELTA_INTERNAL_CALL("CanvasRenderer", "get_hasMoved", CanvasRenderer_get_hasMoved),
    };
    ScriptingAddInternalCalls(kCanvasRendererInternalCalls);
}
