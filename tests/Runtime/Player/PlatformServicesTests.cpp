// The platform services the engine and the shell ask: language values, the install mode of a
// provisioning profile, backup-exclusion flags, the display link's rate and the fonts.
#include "Runtime/Player/PlatformServices.h"

#include "Platform/iOS/BundleInfo.h"

#include "Runtime/Player/DeviceQueries.h"
#include "Runtime/Player/PlayerHelpers.h"
#include "Runtime/Player/SystemLanguageCode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/xattr.h>
#include <unistd.h>

namespace
{
struct LanguageCase
{
    const char* tag;
    std::int32_t language;
};

TEST(PlatformServicesTest, LanguageTagsMapToTheirValues)
{
    const LanguageCase cases[] = {
        {"zh-Hant-TW", 41}, {"zh-Hans", 40}, {"zh-HK", 41}, {"zh", 6},
        {"pt-BR", 28},      {"ko-KR", 23},   {"en", 10},    {"iw", 17},
        {"nb", 26},         {"xx", 42},      {nullptr, 42},
    };
    for (const LanguageCase& c : cases)
        EXPECT_EQ(SystemLanguageOfTag(c.tag), c.language) << (c.tag ? c.tag : "null");
}

TEST(PlatformServicesTest, InstallModeFollowsTheProfile)
{
    const std::string head = "garbage<?xml?><plist><dict>";
    const std::string tail = "</dict></plist>trailer";
    struct Case
    {
        std::string text;
        std::int32_t mode;
    };
    const Case cases[] = {
        {head + "<key>ProvisionsAllDevices</key><true/>" + tail, 4},
        {head +
             "<key>ProvisionedDevices</key><array><string>a</string></array>"
             "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>" +
             tail,
         2},
        {head +
             "<key>ProvisionedDevices</key><array><string>a</string></array>"
             "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>" +
             tail,
         3},
        {head + "<key>ProvisionedDevices</key><array></array>" + tail, 1},
        {"no plist at all", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallModeOfProfile(c.text.c_str()), c.mode) << c.text;
    EXPECT_EQ(InstallModeOfProfile(nullptr), 1);
}

TEST(PlatformServicesTest, ADataFolderWithoutAProfileIsAStoreInstall)
{
    SetInstallationFolder(VELTA_TEST_DATA_DIR);
    EXPECT_EQ(GetInstallMode(), 1);
    EXPECT_STREQ(GetInstallerName().c_str(), "Apple Store");
    SetInstallationFolder(nullptr);
}

TEST(PlatformServicesTest, BundleFactsComeFromThePropertyListAndStayCached)
{
    ASSERT_TRUE(BundleInfo::Main().LoadFromText(
        R"({"CFBundleIdentifier": "com.example.game", "CFBundleVersion": "17"})", "Info.json"));
    PlatformInfoCache cache;
    EXPECT_STREQ(GetBundleIdentifier(cache).c_str(), "com.example.game");
    // Without the short version the bundle version answers.
    EXPECT_STREQ(GetBundleVersion(cache).c_str(), "17");
    ASSERT_TRUE(BundleInfo::Main().LoadFromText(
        R"({"CFBundleIdentifier": "other", "CFBundleShortVersionString": "2.1"})", "Info.json"));
    EXPECT_STREQ(GetBundleIdentifier(cache).c_str(), "com.example.game") << "kept from before";
    PlatformInfoCache fresh;
    EXPECT_STREQ(GetBundleVersion(fresh).c_str(), "2.1");
    BundleInfo::Main().Clear();
    PlatformInfoCache empty;
    EXPECT_TRUE(GetBundleIdentifier(empty).empty());
}

TEST(PlatformServicesTest, HeaderEntriesKeepTheLastValueOfAName)
{
    HeaderDictionary headers = NewHeaderDictionary(4);
    SetHeaderEntry(headers, "Accept", "text/plain");
    SetHeaderEntry(headers, "Accept", "application/json");
    SetHeaderEntry(headers, nullptr, "x");
    SetHeaderEntry(headers, "X-Empty", nullptr);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers["Accept"], "application/json");
}

TEST(PlatformServicesTest, BackupExclusionFlags)
{
    char path[] = "/tmp/velta-backup-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const char value = 1;
    if (setxattr(path, "user.test", &value, 1, 0) != 0)
    {
        std::remove(path);
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    }
    // Clearing bit 0 alone leaves the exclusion as it is and succeeds.
    EXPECT_TRUE(SetBackupExclusionFromFlags(path, 1, 0));
    EXPECT_TRUE(SetBackupExclusionFromFlags(path, 1, 1));
    EXPECT_TRUE(SetBackupExclusionFromFlags(path, 1, 1));
    // Bit 3 in the mask with no values removes it; a second removal fails.
    EXPECT_TRUE(SetBackupExclusionFromFlags(path, 8, 0));
    EXPECT_FALSE(SetBackupExclusionFromFlags(path, 8, 0));
    EXPECT_TRUE(SetBackupExclusionFromFlags(path, 2, 0));
    std::remove(path);
}

TEST(PlatformServicesTest, DisplayLinkRateCapsAt60AndDefaultsTo30)
{
    const std::pair<int, int> cases[] = {{120, 60}, {60, 60}, {45, 45}, {0, 30}, {-1, 30}};
    for (const auto& [target, rate] : cases)
        EXPECT_EQ(DisplayLinkRateForTarget(target), rate) << target;
}

TEST(PlatformServicesTest, FontsComeFromTheDejaVuFamily)
{
    const OSFontInfo bold = FindOSFont("DejaVu Sans", true, false);
    if (bold.filePath.empty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    EXPECT_STREQ(bold.familyName.c_str(), "DejaVu Sans");
    EXPECT_STREQ(bold.styleName.c_str(), "Bold");
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    // The fallback names are served by the device's own sans family.
    EXPECT_STREQ(FindOSFont(GetPlatformFallbackFonts()[0], false, false).familyName.c_str(),
                 "DejaVu Sans");
    const OSFontInfo missing = FindOSFont("Comic Sans", false, false);
    EXPECT_TRUE(missing.filePath.empty());
    EXPECT_TRUE(missing.familyName.empty());
    EXPECT_FALSE(missing.bold);
}

TEST(DeviceQueriesTest, GraphicsMemoryIsAQuarterOfThePowerOfTwoAbove)
{
    EXPECT_EQ(GraphicsMemoryForSystemMemory(3000), 1024);
    EXPECT_EQ(GraphicsMemoryForSystemMemory(4096), 1024);
    EXPECT_EQ(GraphicsMemoryForSystemMemory(4097), 2048);
}

TEST(DeviceQueriesTest, SystemMemoryIsAskedOnce)
{
    const std::int32_t first = SystemMemorySizeMB();
    const int queries = SystemMemoryQueryCount();
    EXPECT_GT(first, 0);
    EXPECT_EQ(SystemMemorySizeMB(), first);
    EXPECT_EQ(SystemMemoryQueryCount(), queries);
}

TEST(DeviceQueriesTest, DeviceTextsComeFromTheIdentity)
{
    EXPECT_STREQ(OperatingSystemText().c_str(), "iPhone OS 9.3.5");
    EXPECT_TRUE(IsPhoneDevice());
    AdvertisingIdentifierRecord record;
    EXPECT_TRUE(GetAdvertisingIdentifier(record));
    EXPECT_FALSE(record.identifier.empty());
    EXPECT_FALSE(record.trackingEnabled);
}
} // namespace

namespace
{
TEST(PlayerHelpersTest, TheDeviceLanguageCodeFollowsTheLocaleAndCapabilitiesAnswerTrue)
{
    // The language is read once per process from the locale; its code agrees with its value.
    EXPECT_STREQ(SystemLanguageCodeOfDevice().c_str(),
                 SystemLanguageCode(GetSystemLanguage()).c_str());
    EXPECT_TRUE(PlayerSupportsAccelerometer());
    EXPECT_TRUE(PlayerSupportsLocationService());
    EXPECT_TRUE(PlayerSupportsVibration());
}
} // namespace
