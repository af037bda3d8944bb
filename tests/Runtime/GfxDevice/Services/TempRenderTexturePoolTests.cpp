#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Textures as records, by instance id; tests destroy some behind the pool's back.
class RecordingHost : public TempRenderTextureHost
{
public:
    struct Texture
    {
        RenderTextureDesc desc;
        std::string name;
        bool surfaces = false;
        int reuses = 0;
        bool scriptRequested = false;
    };

    std::int32_t CreateTexture(const RenderTextureDesc& desc, const char* name,
                               bool createSurfaces) override
    {
        const std::int32_t id = m_NextId += 2;
        m_Textures[id] = {desc, name, createSurfaces};
        return id;
    }
    bool TextureExists(std::int32_t id) override { return m_Textures.count(id) != 0; }
    void DestroyTexture(std::int32_t id) override
    {
        m_Destroyed.push_back(id);
        m_Textures.erase(id);
    }
    void PrepareForReuse(std::int32_t id, bool scriptRequested) override
    {
        ++m_Textures[id].reuses;
        m_Textures[id].scriptRequested = scriptRequested;
    }
    bool CurrentCameraPixelSize(std::int32_t& width, std::int32_t& height) override
    {
        width = m_CameraWidth;
        height = m_CameraHeight;
        return m_CameraRenders;
    }
    std::int32_t DefaultColorFormat() override { return 0; }
    std::int32_t DefaultHdrColorFormat() override { return 2; }
    bool LinearColorSpace() override { return m_Linear; }

    std::map<std::int32_t, Texture> m_Textures;
    std::vector<std::int32_t> m_Destroyed;
    std::int32_t m_NextId = 0;
    bool m_CameraRenders = false;
    std::int32_t m_CameraWidth = 0, m_CameraHeight = 0;
    bool m_Linear = true;
};

class TempRenderTexturePoolTest : public testing::Test
{
protected:
    std::int32_t Get(int width, int height, std::uint32_t requestFlags = 0, int readWrite = 0,
                     int antiAliasing = 1, int colorFormat = 7)
    {
        return m_Pool.Acquire(width, height, 0, colorFormat, requestFlags, readWrite, 0,
                              antiAliasing);
    }

    RecordingHost m_Host;
    TempRenderTexturePool m_Pool{m_Host};
};

TEST_F(TempRenderTexturePoolTest, AReleasedTextureComesBackForTheSameRequest)
{
    const std::int32_t first = Get(256, 256);
    ASSERT_NE(first, 0);
    EXPECT_EQ(m_Host.m_Textures[first].name, "TempBuffer 1 256x256");
    EXPECT_TRUE(m_Host.m_Textures[first].surfaces);
    m_Pool.Release(first);
    EXPECT_EQ(m_Pool.FreeCount(), 1u);
    EXPECT_EQ(Get(256, 256), first);
    EXPECT_EQ(m_Pool.CreatedCount(), 1);
    EXPECT_EQ(m_Pool.FreeCount(), 0u);
    EXPECT_EQ(m_Host.m_Textures[first].reuses, 1);
}

TEST_F(TempRenderTexturePoolTest, TheTextureReleasedFirstIsHandedOutFirst)
{
    const std::int32_t a = Get(64, 64), b = Get(64, 64);
    m_Pool.Release(b);
    m_Pool.Release(a);
    EXPECT_EQ(Get(64, 64), b);
    EXPECT_EQ(Get(64, 64), a);
}

TEST_F(TempRenderTexturePoolTest, OnlyTheComparedFieldsDecideAReuse)
{
    const std::int32_t first = Get(32, 32);
    m_Pool.Release(first);
    // Requested by script (0x20): still the same texture, its surfaces left to the texture.
    EXPECT_EQ(Get(32, 32, 2), first);
    EXPECT_TRUE(m_Host.m_Textures[first].scriptRequested);
    m_Pool.Release(first);
    // Linear instead of sRGB (0x04 differs): a new texture.
    const std::int32_t linear = Get(32, 32, 0, 1);
    EXPECT_NE(linear, first);
    RenderTextureDesc sampling = *m_Pool.HandedOutDesc(linear);
    sampling.samplingMode = 0;
    sampling.flags &= ~std::uint32_t(RenderTextureDesc::kSRGB);
    m_Pool.Release(linear);
    EXPECT_EQ(m_Pool.AcquireWithDesc(sampling), linear);

    const std::int32_t script = Get(16, 16, 2);
    EXPECT_FALSE(m_Host.m_Textures[script].surfaces);
}

TEST(RenderTextureDescTest, EveryComparedFieldAndOnlyThoseDecideAMatch)
{
    struct Case
    {
        const char* field;
        void (*change)(RenderTextureDesc&);
        bool matches;
    } const cases[] = {
        {"width", [](RenderTextureDesc& d) { d.width = 33; }, false},
        {"height", [](RenderTextureDesc& d) { d.height = 33; }, false},
        {"antiAliasing", [](RenderTextureDesc& d) { d.antiAliasing = 4; }, false},
        {"volumeDepth", [](RenderTextureDesc& d) { d.volumeDepth = 2; }, false},
        {"colorFormat", [](RenderTextureDesc& d) { d.colorFormat = 2; }, false},
        {"depthFormat", [](RenderTextureDesc& d) { d.depthFormat = 2; }, false},
        {"dimension", [](RenderTextureDesc& d) { d.dimension = 4; }, false},
        {"vrUsage", [](RenderTextureDesc& d) { d.vrUsage = 1; }, false},
        {"sRGB flag", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kSRGB; }, false},
        {"flag 0x10", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kPassThrough10; }, false},
        {"flag 0x40", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kPassThrough40; }, false},
        {"flag 0x100", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kFurther100; }, false},
        {"samplingMode", [](RenderTextureDesc& d) { d.samplingMode = 0; }, true},
        {"script flag", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kScriptRequested; }, true},
        {"mipmap flag", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kMipMaps; }, true},
        {"flag 0x200", [](RenderTextureDesc& d) { d.flags ^= RenderTextureDesc::kFurther200; }, true},
    };
    RenderTextureDesc base;
    base.width = base.height = 32;
    base.flags = RenderTextureDesc::kPoolRequest | RenderTextureDesc::kSRGB;
    EXPECT_TRUE(base.MatchesForReuse(base));
    for (const Case& c : cases)
    {
        RenderTextureDesc other = base;
        c.change(other);
        EXPECT_EQ(base.MatchesForReuse(other), c.matches) << c.field;
        EXPECT_EQ(other.MatchesForReuse(base), c.matches) << c.field;
    }
}

TEST_F(TempRenderTexturePoolTest, SizesOfZeroOrLessComeFromTheRenderingCamera)
{
    EXPECT_EQ(Get(-2, -2), 0);
    m_Host.m_CameraRenders = true;
    m_Host.m_CameraWidth = 1024;
    m_Host.m_CameraHeight = 768;
    const std::int32_t half = Get(-2, -2);
    EXPECT_EQ(m_Pool.HandedOutDesc(half)->width, 512);
    EXPECT_EQ(m_Pool.HandedOutDesc(half)->height, 384);
    const std::int32_t whole = Get(100, 0);
    EXPECT_EQ(m_Pool.HandedOutDesc(whole)->width, 1024);
    EXPECT_EQ(m_Pool.HandedOutDesc(whole)->height, 768);
}

TEST_F(TempRenderTexturePoolTest, ImpossibleRequestsAreRefused)
{
    const struct
    {
        int width, height;
        std::uint32_t flags;
        int antiAliasing;
        bool accepted;
    } cases[] = {
        {100, 100, 1, 1, false}, {128, 64, 1, 1, false}, {128, 128, 1, 1, true},
        {0, 0, 1, 1, false},     {64, 64, 0, 0, false},  {64, 64, 0, 3, false},
        {64, 64, 0, 8, true},
    };
    m_Host.m_CameraRenders = true;
    m_Host.m_CameraWidth = m_Host.m_CameraHeight = 64;
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.width, c.height, c.flags, 0, c.antiAliasing) != 0, c.accepted)
            << c.width << "x" << c.height << " flags " << c.flags << " aa " << c.antiAliasing;
    EXPECT_EQ(m_Pool.HandedOutCount(), 2u);
}

TEST_F(TempRenderTexturePoolTest, SRGBFollowsTheColourSpaceAndTheHdrFormat)
{
    m_Host.m_Linear = false;
    EXPECT_EQ(m_Pool.HandedOutDesc(Get(8, 8, 0, 2))->flags & RenderTextureDesc::kSRGB, 0u);
    m_Host.m_Linear = true;
    EXPECT_NE(m_Pool.HandedOutDesc(Get(8, 8, 0, 2))->flags & RenderTextureDesc::kSRGB, 0u);
    const std::int32_t hdr = Get(8, 8, 0, 2, 1, 9);
    EXPECT_EQ(m_Pool.HandedOutDesc(hdr)->flags & RenderTextureDesc::kSRGB, 0u);
    EXPECT_EQ(m_Pool.HandedOutDesc(hdr)->colorFormat, 9);
}

TEST_F(TempRenderTexturePoolTest, FreeTexturesExpireInTheSixteenthCollection)
{
    const std::int32_t texture = Get(128, 128);
    m_Pool.Release(texture);
    for (int frame = 0; frame < 15; ++frame)
        m_Pool.GarbageCollect(15);
    EXPECT_TRUE(m_Host.TextureExists(texture));
    m_Pool.GarbageCollect(15);
    EXPECT_FALSE(m_Host.TextureExists(texture));
    EXPECT_EQ(m_Pool.FreeCount(), 0u);

    const std::int32_t kept = Get(128, 128);
    for (int frame = 0; frame < 40; ++frame)
        m_Pool.GarbageCollect(15);
    EXPECT_TRUE(m_Host.TextureExists(kept)) << "handed-out textures never expire";
    m_Pool.Release(kept);
    m_Pool.GarbageCollect(0);
    EXPECT_FALSE(m_Host.TextureExists(kept));
}

TEST_F(TempRenderTexturePoolTest, ATextureDestroyedElsewhereStopsMatching)
{
    const std::int32_t texture = Get(64, 64);
    m_Pool.Release(texture);
    m_Host.m_Textures.erase(texture);
    const std::int32_t replacement = Get(64, 64);
    EXPECT_NE(replacement, texture);
    EXPECT_EQ(m_Pool.FreeCount(), 1u);
    m_Pool.GarbageCollect(0);
    EXPECT_EQ(m_Pool.FreeCount(), 0u);
}

TEST_F(TempRenderTexturePoolTest, ReleasingATextureTwiceOrAForeignOneIsRefused)
{
    const std::int32_t texture = Get(64, 64);
    m_Pool.Release(texture);
    ScopedLogCapture capture;
    m_Pool.Release(texture);
    m_Pool.Release(12345);
    m_Pool.Release(0);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_TRUE(capture.Contains("Attempting to release RenderTexture that were not gotten as a "
                                 "temp buffer"));
    EXPECT_EQ(m_Pool.FreeCount(), 1u);
}

// Textures handed out again out of their making order, and given back from the middle, the
// front and the back, stay findable: every release is accepted once.
TEST_F(TempRenderTexturePoolTest, TexturesGivenBackInAnyOrderAreEachFoundOnce)
{
    const std::int32_t a = Get(64, 64), b = Get(64, 64), c = Get(64, 64);
    m_Pool.Release(b);
    EXPECT_EQ(Get(64, 64), b);
    for (std::int32_t texture : {a, b, c})
        EXPECT_NE(m_Pool.HandedOutDesc(texture), nullptr) << texture;
    ScopedLogCapture capture;
    m_Pool.Release(a);
    m_Pool.Release(c);
    m_Pool.Release(b);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 0u);
    EXPECT_EQ(m_Pool.HandedOutCount(), 0u);
    EXPECT_EQ(m_Pool.FreeCount(), 3u);
    m_Pool.Release(c);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
}

TEST_F(TempRenderTexturePoolTest, ReleaseAllDestroysHandedOutAndFreeTextures)
{
    const std::int32_t out = Get(64, 64), free = Get(32, 32);
    m_Pool.Release(free);
    m_Pool.ReleaseAll();
    EXPECT_EQ(m_Host.m_Destroyed, (std::vector<std::int32_t>{out, free}));
    EXPECT_EQ(m_Pool.HandedOutCount(), 0u);
    EXPECT_EQ(m_Pool.FreeCount(), 0u);
}

TEST(TempRenderTexturePoolGlobal, CreatedAndDestroyedOnce)
{
    RecordingHost host;
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
    CreateTempRenderTexturePool(host);
    ASSERT_NE(GetTempRenderTexturePool(), nullptr);
    EXPECT_EQ(GetTempRenderTexturePoolAlt(), GetTempRenderTexturePool());
    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
}
} // namespace
