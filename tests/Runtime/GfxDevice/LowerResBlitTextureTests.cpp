#include "Runtime/GfxDevice/LowerResBlitTexture.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Textures/ImageView.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 48; }
};

class LowerResBlitTextureTest : public TextureClassTest
{
protected:
    void SetUp() override
    {
        TextureClassTest::SetUp();
        RegisterLowerResBlitTextureClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        if (LowerResBlitTexture* blit = m_Screen.GetLowerResBlitTexture())
            DeleteObjectAndFree(blit);
        TextureIdMap::Uninitialize();
        TextureClassTest::TearDown();
    }

    FixedScreen m_Screen;
};
} // namespace

TEST_F(LowerResBlitTextureTest, TheScreenManagerMakesOneHiddenInstanceAndRemakesItWhenGone)
{
    LowerResBlitTexture* blit = m_Screen.GetLowerResBlitTexture();
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->GetHideFlags(), 61u);
    EXPECT_NE(blit->GetTexID(), 0u);
    EXPECT_EQ(m_Screen.GetLowerResBlitTexture(), blit);
    const std::int32_t firstId = blit->GetInstanceID();
    DeleteObjectAndFree(blit);
    LowerResBlitTexture* again = m_Screen.GetLowerResBlitTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), firstId);
}

TEST_F(LowerResBlitTextureTest, ItIsASizedPlaceholderThatTouchesNoDeviceTexture)
{
    LowerResBlitTexture* blit = m_Screen.GetLowerResBlitTexture();
    blit->SetSurfaceSize(4, 2, true);
    EXPECT_EQ(blit->Width(), 4);
    EXPECT_EQ(blit->Height(), 2);
    EXPECT_EQ(blit->TextureDimension(), 2);
    EXPECT_FLOAT_EQ(blit->TexelSize().first, 0.25f);
    EXPECT_FLOAT_EQ(blit->TexelSize().second, -0.5f);
    blit->ChangeFilterMode(0);
    blit->ReloadToGfxDevice();
    blit->UnloadFromGfxDevice(true);
    ImageView image;
    EXPECT_FALSE(blit->ExtractImage(image, 0, false, 0));
    EXPECT_TRUE(m_Device.samplers.empty());
    EXPECT_TRUE(m_Device.uploads.empty());
    EXPECT_TRUE(m_Device.dropped.empty());
}

TEST_F(LowerResBlitTextureTest, DestroyingItRemovesOnlyItsOwnBinding)
{
    LowerResBlitTexture* blit = m_Screen.GetLowerResBlitTexture();
    const TextureID own = blit->GetTexID();
    int surfaceStorage = 0;
    int otherStorage = 0;
    TextureIdMap::Register(own, &surfaceStorage);
    TextureIdMap::Register(own + 1000, &otherStorage);
    DeleteObjectAndFree(blit);
    EXPECT_EQ(TextureIdMap::Query(own), nullptr);
    EXPECT_EQ(TextureIdMap::Query(own + 1000), &otherStorage);
    // An instance whose id was never bound goes without a trace.
    DeleteObjectAndFree(m_Screen.GetLowerResBlitTexture());
    EXPECT_EQ(TextureIdMap::Query(own + 1000), &otherStorage);
}
