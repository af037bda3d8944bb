#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class RenderNodeQueue;
class ShaderPropertySheet;
struct RenderNodeBuildArgs;

// The kind of a renderer, kept in the low six bits of its settings word. It selects the
// renderer's transform-update slot and its render-node callbacks.
enum RendererType : std::uint32_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 3,
    kRendererLegacyParticle = 4,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererParticleSystem = 7,
    kRendererBillboard = 8,
    kRendererIntermediate = 9,
    kRendererTypeCount = 10,
};

// Bits of the 24-bit settings word.
namespace RendererSettingsBits
{
inline constexpr std::uint32_t kTypeMask = 0x3F;
inline constexpr int kCastShadowsShift = 6;
inline constexpr std::uint32_t kCastShadowsMask = 0x3u << kCastShadowsShift;
inline constexpr std::uint32_t kReceiveShadows = 1u << 8;
// The renderer supplies the last frame's positions (skinned motion vectors).
inline constexpr std::uint32_t kHasLastPositionData = 1u << 9;
inline constexpr int kMotionVectorsShift = 10;
inline constexpr std::uint32_t kMotionVectorsMask = 0x3u << kMotionVectorsShift;
inline constexpr std::uint32_t kVisible = 1u << 12;
inline constexpr std::uint32_t kNoProbeSampling = 1u << 13;
inline constexpr int kReflectionProbeUsageShift = 14;
inline constexpr std::uint32_t kReflectionProbeUsageMask = 0x3u << kReflectionProbeUsageShift;
inline constexpr int kLightProbeUsageShift = 16;
inline constexpr std::uint32_t kLightProbeUsageMask = 0x3u << kLightProbeUsageShift;
// Cast shadows 1, receive shadows, motion vectors 1, reflection and light probes 1 each.
inline constexpr std::uint32_t kDefaults = (1u << kCastShadowsShift) | kReceiveShadows |
                                           (1u << kMotionVectorsShift) |
                                           (1u << kReflectionProbeUsageShift) |
                                           (1u << kLightProbeUsageShift);
} // namespace RendererSettingsBits

// Where a renderer is and how big it is, as culling and render nodes read it.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f previousWorldMatrix = Matrix4x4f::identity;
    AABB worldBounds = AABB::zero;
    AABB localBounds = AABB::zero;
    // Transform-kind bits: 1 uniform scale, 2 non-uniform scale, 4 mirrored.
    std::uint32_t transformType = 0;
};

// The settings block that every render node copies.
struct RendererSettingsBlock
{
    std::uint16_t staticBatchFirstSubMesh = 0;
    // 0: not statically batched.
    std::uint16_t staticBatchSubMeshCount = 0;
    std::uint32_t sortingKey = 0x80008000u;
    // Bits 12-31 the root sorting group's index (0xFFFFF none), bits 0-11 the order in it.
    std::uint32_t sortingGroupKey = 0xFFFFF000u;
    Vector4f lightmapScaleOffset{1, 1, 0, 0};
    Vector4f dynamicLightmapScaleOffset{1, 1, 0, 0};
    std::uint16_t lightmapIndex = 0xFFFF;
    // 0xFFFF none; values up to 0xFFFD are real lightmaps.
    std::uint16_t dynamicLightmapIndex = 0xFFFF;
    // The last light-probe tetrahedron found, reused as the next search's start.
    std::uint32_t lightProbeHint = 0xFFFFFFFFu;
    std::uint32_t settings = 0;
};

// What culling, batching and the render loops read of any renderer, component or not.
struct BaseRendererData
{
    RendererTransformInfo transform;
    RendererSettingsBlock block;
    // Per-renderer shader property overrides, reference counted; null when none.
    ShaderPropertySheet* customProperties = nullptr;
};

// The renderer interface of culling and the render loops: per-renderer data that can be read
// without touching the owning component, and the operations nodes are built through.
class BaseRenderer
{
public:
    static constexpr std::uint16_t kNoLightmap = 0xFFFF;

    explicit BaseRenderer(RendererType type);
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;
    virtual ~BaseRenderer() = default;

    // Fills a node of the queue; the index of the node, or -1 when nothing is drawn.
    virtual int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);
    // Calls the visibility callbacks of this renderer's type for it alone, with the current
    // camera and its world-to-camera matrix (identity without a camera).
    virtual void RunVisibilityCallbacks();
    virtual void RefreshWorldBounds() {}
    virtual void BecameVisible() { m_RendererData.block.settings |= RendererSettingsBits::kVisible; }
    virtual void BecameInvisible()
    {
        m_RendererData.block.settings &= ~RendererSettingsBits::kVisible;
    }
    virtual int LayerOfOwner() const = 0;
    virtual int MaterialCount() const = 0;
    virtual std::int32_t MaterialIdAt(int index) const = 0;
    virtual int SubMeshIndexForMaterial(int index) const { return index; }
    virtual ShaderPropertySheet* CustomPropertiesOrNull() const { return nullptr; }
    virtual std::int32_t StaticBatchMeshID() const { return 0; }
    virtual void CopyWorldMatrix();
    // The instance id of the owning component; 0 for renderers without one.
    virtual std::int32_t OwnerInstanceID() const { return 0; }

    RendererType GetRendererType() const
    {
        return RendererType(m_RendererData.block.settings & RendererSettingsBits::kTypeMask);
    }
    std::uint32_t GetSettings() const { return m_RendererData.block.settings; }
    int GetCastShadows() const
    {
        return int((m_RendererData.block.settings & RendererSettingsBits::kCastShadowsMask) >>
                   RendererSettingsBits::kCastShadowsShift);
    }
    bool GetReceiveShadows() const
    {
        return (m_RendererData.block.settings & RendererSettingsBits::kReceiveShadows) != 0;
    }
    bool IsVisibleBitSet() const
    {
        return (m_RendererData.block.settings & RendererSettingsBits::kVisible) != 0;
    }
    // Stores `value` cut to the field's width; the other bits stay.
    void SetSettingsField(std::uint32_t mask, int shift, std::uint32_t value);
    std::uint32_t GetSettingsField(std::uint32_t mask, int shift) const
    {
        return (m_RendererData.block.settings & mask) >> shift;
    }

    // kind 0 baked, 1 real-time. -1 and 0..65535 are stored (-1 and 65535 both mean none); any
    // other value stores none and is reported.
    void SetLightmapIndex(int kind, int index);
    std::uint16_t GetLightmapIndex(int kind) const
    {
        return kind == 0 ? m_RendererData.block.lightmapIndex
                         : m_RendererData.block.dynamicLightmapIndex;
    }
    void SetLightmapScaleOffset(int kind, const Vector4f& scaleOffset);
    // Static index in the low half, dynamic in the high half.
    std::uint32_t GetPackedLightmapIndices() const;
    void SetPackedLightmapIndices(std::uint32_t packed);

    const BaseRendererData& GetRendererData() const { return m_RendererData; }
    BaseRendererData& GetRendererDataForUpdate() { return m_RendererData; }

    // The renderer-update frame in which the world matrix was last written; -1 after
    // registration.
    std::int32_t m_TransformFrame = -1;
    std::int32_t m_LightProbeVolumeOverride = 0;
    std::int32_t m_ProbeAnchor = 0;

protected:
    BaseRendererData m_RendererData;
};

// None of the six floats is infinite or NaN.
bool IsFinite(const AABB& box);
