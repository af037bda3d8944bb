#include "Runtime/Player/PlayerSettings.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Log/StackTraceLogType.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class TestPlayerSettings : public PlayerSettings
{
public:
    TestPlayerSettings() : PlayerSettings(kMemDefault, kCreateObjectDefault) {}
    ~TestPlayerSettings() override = default;
};

std::int32_t IntAt(const dynamic_array<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST(PlayerSettings, StoredHeadLayout)
{
    TestPlayerSettings settings;
    settings.productGUID.data[0] = 0x11223344;
    settings.AndroidProfiler = true;
    settings.productName = "Ball";
    settings.cursorHotspot = Vector2f(2.0f, 3.0f);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(settings);
    EXPECT_EQ(IntAt(bytes, 0), 0x11223344);
    EXPECT_EQ(bytes[16], 1);         // AndroidProfiler, then padding
    EXPECT_EQ(IntAt(bytes, 20), 4);  // defaultScreenOrientation
    EXPECT_EQ(IntAt(bytes, 24), 2);  // targetDevice
    EXPECT_EQ(bytes[28], 0);         // useOnDemandResources, then padding
    EXPECT_EQ(IntAt(bytes, 32), 60); // accelerometerFrequency
    EXPECT_EQ(IntAt(bytes, 36), 0);  // companyName
    EXPECT_EQ(IntAt(bytes, 40), 4);  // productName
    EXPECT_EQ(std::memcmp(bytes.data() + 44, "Ball", 4), 0);
    EXPECT_EQ(IntAt(bytes, 48), 0); // defaultCursor m_FileID
    float hotspotX;
    std::memcpy(&hotspotX, bytes.data() + 48 + 12, 4);
    EXPECT_EQ(hotspotX, 2.0f);
    // The stream ends with the last field, unaligned: cloudEnabled and enableNewInputSystem.
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    EXPECT_EQ(bytes.size() % 4, 2u);
}

TEST(PlayerSettings, RoundTripsThroughTheStreamAndTypeCheckedReads)
{
    TestPlayerSettings source;
    source.companyName = "Studio";
    source.bundleVersion = "2.3";
    source.m_StackTraceTypes = {0, 1, 2, 0, 1, 2};
    source.deferSystemGesturesMode = 5;
    source.vrSettings.hololens.depthFormat = 2;
    source.m_SplashScreenLogos.resize(2);
    source.m_SplashScreenLogos[1].duration = 4.5f;
    source.preloadedAssets.resize(1);
    source.preloadedAssets[0].reference.SetInstanceID(42);
    source.xboxSpeechDB = 7;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);

    TestPlayerSettings copy;
    EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
    EXPECT_STREQ(copy.companyName.c_str(), "Studio");
    EXPECT_STREQ(copy.bundleVersion.c_str(), "2.3");
    EXPECT_EQ(copy.m_StackTraceTypes, source.m_StackTraceTypes);
    EXPECT_EQ(copy.vrSettings.hololens.depthFormat, 2);
    ASSERT_EQ(copy.m_SplashScreenLogos.size(), 2u);
    EXPECT_EQ(copy.m_SplashScreenLogos[1].duration, 4.5f);
    ASSERT_EQ(copy.preloadedAssets.size(), 1u);
    EXPECT_EQ(copy.preloadedAssets[0].reference.GetInstanceID(), 42);
    EXPECT_EQ(copy.xboxSpeechDB, 7u);
    EXPECT_TRUE(copy.DefersSystemGesturesOnEdge(1));
    EXPECT_FALSE(copy.DefersSystemGesturesOnEdge(2));
    EXPECT_TRUE(copy.DefersSystemGesturesOnEdge(4));
    EXPECT_FALSE(copy.DefersSystemGesturesOnEdge(8));
    dynamic_array<std::uint8_t> again = WriteObjectBytes(copy);
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);

    // The type-checked read of the current form.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(source, build);
    TestPlayerSettings safe;
    SafeReadObjectBytes(safe, tree, bytes);
    EXPECT_STREQ(safe.companyName.c_str(), "Studio");
    EXPECT_EQ(safe.m_StackTraceTypes, source.m_StackTraceTypes);
    EXPECT_EQ(safe.xboxSpeechDB, 7u);
    EXPECT_EQ(safe.enableNewInputSystem, false);
}

TEST(PlayerSettings, ConsistencyRepairsColorSpaceAndStackTraceTypes)
{
    const struct
    {
        std::int32_t stored;
        std::int32_t expected;
    } colorSpaces[] = {{7, 1}, {-3, 0}, {1, 1}, {0, 0}};
    for (const auto& c : colorSpaces)
    {
        TestPlayerSettings settings;
        settings.m_ActiveColorSpace = c.stored;
        dynamic_array<std::uint8_t> bytes = WriteObjectBytes(settings);
        TestPlayerSettings copy;
        EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
        copy.CheckConsistency();
        EXPECT_EQ(copy.ColorSpace(), c.expected) << c.stored;
    }

    TestPlayerSettings settings;
    settings.m_StackTraceTypes = {2, 0, 2};
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_StackTraceTypes, (std::vector<std::int32_t>{2, 0, 2, 1, 1, 1}));
    settings.m_StackTraceTypes.assign(9, 0);
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_StackTraceTypes.size(), 6u);
}

TEST(PlayerSettings, MacFullscreenModeZeroBecomesOne)
{
    TestPlayerSettings settings;
    settings.macFullscreenMode = 0;
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(settings);
    EXPECT_EQ(settings.macFullscreenMode, 1);
    settings.macFullscreenMode = 2;
    TestPlayerSettings copy;
    EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size()); // the stored 0
    EXPECT_EQ(copy.macFullscreenMode, 1);
}

TEST(PlayerSettings, ActivationSetsTheSixStackTraceModes)
{
    int saved[6];
    for (int i = 0; i < 6; ++i)
        saved[i] = GetStackTraceMode(i);
    TestPlayerSettings settings;
    settings.m_StackTraceTypes = {0, 2, 1, 0, 2, 1};
    settings.ActivateAfterLoad(kAwakeLoadedFromFile);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetStackTraceMode(i), settings.m_StackTraceTypes[std::size_t(i)]) << i;
    for (int i = 0; i < 6; ++i)
        SetStackTraceMode(i, saved[i]);
}

TEST(PlayerSettings, AutorotationQueries)
{
    TestPlayerSettings settings;
    settings.allowedAutorotateToLandscapeRight = false;
    EXPECT_TRUE(settings.GetAutorotationAllowed(0));
    EXPECT_FALSE(settings.GetAutorotationAllowed(2));
    for (int index : {4, -1})
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(settings.GetAutorotationAllowed(index));
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains("orientation out of range"));
    }
}

TEST(PlayerSettings, AudioSessionAndGraphicsJobs)
{
    TestPlayerSettings settings;
    EXPECT_EQ(settings.AudioSessionMode(), 1);
    settings.muteOtherAudioSources = true;
    EXPECT_EQ(settings.AudioSessionMode(), 2);
    settings.prepareIOSForRecording = true;
    EXPECT_EQ(settings.AudioSessionMode(), 4);

    const struct
    {
        const char* value;
        bool jobs;
        std::int32_t mode;
    } cases[] = {{"native", true, 0}, {"legacy", true, 1}, {"off", false, 1}, {"yes", true, 1}};
    for (const auto& c : cases)
    {
        settings.ApplyForceGraphicsJobs(c.value);
        EXPECT_EQ(settings.graphicsJobs, c.jobs) << c.value;
        EXPECT_EQ(settings.graphicsJobMode, c.mode) << c.value;
    }
}

// A file stored under the former name "iPhoneBundleVersion".
struct StoredOldBundleVersion
{
    basic_string version{"4.1"};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(version, "iPhoneBundleVersion");
    }
};

TEST(PlayerSettings, FormerFieldNamesStillLoad)
{
    PlayerSettings::InitializeClass();
    StoredOldBundleVersion stored;
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        stored.Transfer(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    build.BeginNode("Base", "PlayerSettings", &stored, 0);
    stored.Transfer(build);
    build.EndNode();

    TestPlayerSettings settings;
    settings.productName = "kept";
    MemoryCacheReader reader(bytes);
    TypeTreeSafeReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault)
        .InitRead(reader, 0, bytes.size());
    // Opened under the class name, as the serialized-file reader does for a registered class.
    ASSERT_NE(transfer.BeginNode("Base", "PlayerSettings", nullptr, 0), kSafeReadFieldAbsent);
    settings.TransferSafeRead(transfer);
    transfer.EndNode();
    transfer.GetCachedReader().EndRead();
    EXPECT_STREQ(settings.bundleVersion.c_str(), "4.1");
    EXPECT_STREQ(settings.productName.c_str(), "kept"); // absent fields keep their values
    EXPECT_EQ(settings.accelerometerFrequency, 60);
}
} // namespace
