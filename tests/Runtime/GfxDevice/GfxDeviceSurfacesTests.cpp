#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A null device whose back-end objects can be made to fail, and that records what it was
// asked to destroy.
class SurfaceDevice : public GfxDeviceNull
{
public:
    bool CreateColorSurfaceObject(RenderSurfaceBase* surface, int format) override
    {
        lastColorFormat = format;
        return !failObjects && GfxDeviceNull::CreateColorSurfaceObject(surface, format);
    }
    bool CreateDepthSurfaceObject(RenderSurfaceBase* surface, int format) override
    {
        lastDepthFormat = format;
        return !failObjects && GfxDeviceNull::CreateDepthSurfaceObject(surface, format);
    }
    void DestroySurfaceObject(RenderSurfaceBase* surface) override
    {
        ++destroyedObjects;
        GfxDeviceNull::DestroySurfaceObject(surface);
    }
    void BindRenderTargets(const RenderTargetSetup& setup) override
    {
        ++binds;
        GfxDeviceNull::BindRenderTargets(setup);
    }

    bool failObjects = false;
    int lastColorFormat = -1;
    int lastDepthFormat = -1;
    int destroyedObjects = 0;
    int binds = 0;
};

TEST(GfxDeviceSurfaces, MadeSurfacesCarryTheirDescriptionAndKind)
{
    SurfaceDevice device;
    RenderSurfaceBase* color = device.MakeColorSurface(40, 256, 128, 4, 1, kTexDim2D, 7, 0x20);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->textureID, 40u);
    EXPECT_EQ(color->width, 256);
    EXPECT_EQ(color->height, 128);
    EXPECT_EQ(color->samples, 4);
    EXPECT_EQ(color->dimension, kTexDim2D);
    EXPECT_EQ(color->flags, 0x20u);
    EXPECT_EQ(color->colorSurface, 1);
    EXPECT_EQ(color->backBuffer, 0);
    EXPECT_EQ(device.lastColorFormat, 7);

    RenderSurfaceBase* depth = device.MakeDepthSurface(40, 256, 128, 1, 1, kTexDim2D, 2, 0);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->colorSurface, 0);
    EXPECT_EQ(device.lastDepthFormat, 2);

    device.DropRenderSurface(color);
    device.DropRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(depth, nullptr);
    EXPECT_EQ(device.destroyedObjects, 2);
}

TEST(GfxDeviceSurfaces, AFailedBackendObjectIsMarkedNotRefused)
{
    SurfaceDevice device;
    device.failObjects = true;
    RenderSurfaceBase* color = device.MakeColorSurface(41, 8, 8, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->flags & kSurfaceNoBackendObject, kSurfaceNoBackendObject);
    device.DropRenderSurface(color);
}

TEST(GfxDeviceSurfaces, AllocatedRecordsAreZeroedWithOneSample)
{
    SurfaceDevice device;
    RenderSurfaceBase* record = device.AllocRenderSurfaceRecord(false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->samples, 1);
    EXPECT_EQ(record->width, 0);
    EXPECT_EQ(record->textureID, 0u);
    EXPECT_EQ(record->colorSurface, 0);
    device.FreeRenderSurfaceRecord(record);
}

TEST(GfxDeviceSurfaces, DroppingNullOrTheBackBufferChangesNothing)
{
    SurfaceDevice device;
    RenderSurfaceBase* backBuffer = device.BackBufferColorSurface();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(backBuffer->backBuffer, 1);
    RenderSurfaceBase* held = backBuffer;
    device.DropRenderSurface(held);
    EXPECT_EQ(held, backBuffer);
    RenderSurfaceBase* none = nullptr;
    device.DropRenderSurface(none);
    EXPECT_EQ(device.destroyedObjects, 0);
}

TEST(GfxDeviceSurfaces, InstallingBackBufferSurfacesCopiesThemAndKeepsTheFlag)
{
    SurfaceDevice device;
    RenderSurfaceBase* color = device.MakeColorSurface(50, 640, 480, 1, 1, kTexDim2D, 0, 0);
    device.InstallBackBufferSurfaces(color, nullptr);
    EXPECT_NE(device.BackBufferColorSurface(), color);
    EXPECT_EQ(device.BackBufferColorSurface()->width, 640);
    EXPECT_EQ(device.BackBufferColorSurface()->textureID, 50u);
    EXPECT_EQ(device.BackBufferColorSurface()->backBuffer, 1);
    device.DropRenderSurface(color);
}

TEST(GfxDeviceSurfaces, ASurfaceCopySharesTheSourceUnderANewTexture)
{
    SurfaceDevice device;
    RenderSurfaceBase* source = device.MakeColorSurface(60, 32, 16, 2, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* copy = device.MakeSurfaceCopy(61, *source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->textureID, 61u);
    EXPECT_EQ(copy->width, 32);
    EXPECT_EQ(copy->samples, 2);
    EXPECT_EQ(source->textureID, 60u);
    device.DropRenderSurface(copy);
    device.DropRenderSurface(source);
}

TEST(GfxDeviceSurfaces, ActiveSurfaceQueriesReadTheFirstBoundColourSurface)
{
    SurfaceDevice device;
    RenderSurfaceBase* color = device.MakeColorSurface(70, 100, 50, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth = device.MakeDepthSurface(70, 100, 50, 1, 1, kTexDim2D, 1, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    ASSERT_TRUE(SetRenderTargetsChecked(device, setup));
    EXPECT_EQ(device.ActiveSurfaceWidth(), 100);
    EXPECT_EQ(device.ActiveSurfaceHeight(), 50);
    EXPECT_FALSE(device.ActiveSurfaceIsBackBuffer());
    RenderSurfaceBase* colors[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* boundDepth = nullptr;
    EXPECT_EQ(device.CollectActiveSurfaces(colors, &boundDepth), 1);
    EXPECT_EQ(colors[0], color);
    EXPECT_EQ(boundDepth, depth);
    device.DropRenderSurface(color);
    device.DropRenderSurface(depth);
    EXPECT_TRUE(device.ActiveSurfaceIsBackBuffer());
}

TEST(SetRenderTargetsChecked, RefusesSurfacesOfTheWrongKindAndKeepsTheTargets)
{
    SurfaceDevice device;
    RenderSurfaceBase* color = device.MakeColorSurface(80, 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* depth = device.MakeDepthSurface(80, 8, 8, 1, 1, kTexDim2D, 1, 0);
    device.SetActiveTargetIndices(1, 2, 3);
    struct Case
    {
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        const char* message;
    };
    const Case cases[] = {
        {depth, nullptr, "SetRenderTargets: Cannot set a depth surface as a color render target"},
        {color, color, "SetRenderTargets: Cannot set a color surface as a depth render target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ScopedLogCapture capture;
        RenderTargetSetup setup;
        setup.color[0] = c.color;
        setup.colorCount = 1;
        setup.depth = c.depth;
        setup.mipLevel = 4;
        setup.cubeFace = 5;
        setup.depthSlice = 6;
        EXPECT_FALSE(SetRenderTargetsChecked(device, setup));
        EXPECT_TRUE(capture.Contains(c.message));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_EQ(device.GetActiveMipLevel(), 1);
        EXPECT_EQ(device.GetActiveCubeFace(), 2);
        EXPECT_EQ(device.GetActiveDepthSlice(), 3);
        EXPECT_EQ(device.binds, 0);
    }
    device.DropRenderSurface(color);
    device.DropRenderSurface(depth);
}

TEST(SetRenderTargetsChecked, KeepsTheLevelFaceAndSliceOfAnAcceptedSetup)
{
    SurfaceDevice device;
    RenderTargetSetup setup;
    setup.color[0] = device.BackBufferColorSurface();
    setup.colorCount = 1;
    setup.mipLevel = 2;
    setup.cubeFace = 3;
    setup.depthSlice = 1;
    EXPECT_TRUE(SetRenderTargetsChecked(device, setup));
    EXPECT_EQ(device.binds, 1);
    EXPECT_EQ(device.GetActiveMipLevel(), 2);
    EXPECT_EQ(device.GetActiveCubeFace(), 3);
    EXPECT_EQ(device.GetActiveDepthSlice(), 1);
}

TEST(GfxDeviceSurfaces, RenderTextureSizeIsBoundedByTheCapabilities)
{
    GetGraphicsCaps().maxRenderBufferSize = 2048;
    GfxDeviceNull device;
    EXPECT_TRUE(device.SupportsRenderTextureSize(2048, 2048));
    EXPECT_FALSE(device.SupportsRenderTextureSize(2049, 16));
    EXPECT_FALSE(device.SupportsRenderTextureSize(16, 4096));
    GetGraphicsCaps() = GraphicsCaps();
}

// The counters are process-wide, so ids only grow; the first values are seen only by the
// first allocation of a process, which the test executable cannot promise. What holds always:
// each id is one more than the last and ids are never handed out twice.
TEST(GfxDeviceTextureIds, IdsGrowByOneAndAreNeverReused)
{
    GfxDeviceNull device;
    const TextureID first = device.AllocateTextureId();
    EXPECT_GE(first, 11u);
    device.ReleaseTextureId(first);
    EXPECT_EQ(device.AllocateTextureId(), first + 1);
    const ComputeBufferID buffer = device.AllocateComputeBufferId();
    EXPECT_GE(buffer, 1u);
    device.ReleaseComputeBufferId(buffer);
    EXPECT_EQ(device.AllocateComputeBufferId(), buffer + 1);
}

TEST(GfxDeviceTextureIds, AttachingRegistersTheNativeObjectUntilDetached)
{
    TextureIdMap::Initialize();
    GfxDeviceNull device;
    int first = 0;
    int second = 0;
    device.AttachNativeTexture(500, &first, kTexDim2D);
    device.AttachNativeTexture(500, &second, kTexDim2D);
    EXPECT_EQ(TextureIdMap::Query(500), &second);
    EXPECT_TRUE(device.DetachNativeTexture(500));
    EXPECT_FALSE(device.DetachNativeTexture(500));
    EXPECT_EQ(TextureIdMap::Query(500), nullptr);
    TextureIdMap::Uninitialize();
}

TEST(TextureIdHashMap, GrowsPastHalfFullAndShrinksWhenSparse)
{
    TextureIdHashMap map;
    int value = 0;
    for (TextureID id = 1; id <= 16; ++id)
        ASSERT_TRUE(map.Insert(id, &value));
    EXPECT_EQ(map.BucketCount(), 32u);
    map.Insert(17, &value);
    EXPECT_EQ(map.BucketCount(), 64u);
    for (TextureID id = 18; id <= 20; ++id)
        map.Insert(id, &value);
    for (TextureID id = 1; id <= 17; ++id)
        ASSERT_TRUE(map.Erase(id));
    EXPECT_EQ(map.BucketCount(), 64u);
    EXPECT_EQ(map.LiveCount(), 3u);
    map.Insert(21, &value);
    EXPECT_EQ(map.BucketCount(), 32u);
    for (TextureID id = 18; id <= 21; ++id)
        EXPECT_NE(map.Find(id), nullptr) << id;
    EXPECT_EQ(map.Find(5), nullptr);
}

TEST(TextureIdHashMap, AnInsertReusesADeletedBucketAndKeepsEveryKeyFindable)
{
    TextureIdHashMap map;
    int values[64] = {};
    for (TextureID id = 100; id < 112; ++id)
        map.Insert(id, &values[id - 100]);
    map.Erase(103);
    const std::uint32_t used = map.UsedCount();
    map.Insert(103, &values[40]);
    EXPECT_EQ(map.UsedCount(), used);
    for (TextureID id = 100; id < 112; ++id)
    {
        const TextureIdHashMap::Bucket* bucket = map.Find(id);
        ASSERT_NE(bucket, nullptr) << id;
        EXPECT_EQ(bucket->value, id == 103 ? &values[40] : &values[id - 100]);
    }
}

TEST(TextureIdHashMap, ReservedKeysAreRefused)
{
    TextureIdHashMap map;
    int value = 0;
    EXPECT_FALSE(map.Insert(TextureIdHashMap::kEmptyKey, &value));
    EXPECT_FALSE(map.Insert(TextureIdHashMap::kDeletedKey, &value));
    EXPECT_EQ(map.Find(TextureIdHashMap::kDeletedKey), nullptr);
    EXPECT_EQ(map.LiveCount(), 0u);
}

} // namespace
