// The device facts the shell derives: generations and densities of hardware models, language
// tags of locales, the fallback fonts, version comparison, and the fixed identity.
#include "Platform/iOS/DeviceInformation.h"

#include "Platform/iOS/DeviceIdentityKit.h"
#include "Platform/iOS/OsVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ModelCase
{
    const char* model;
    std::int32_t generation;
    float dpi;
};

TEST(DeviceInformationTest, HardwareModelsGiveTheirGenerationAndDensity)
{
    const ModelCase cases[] = {
        {"iPhone2,1", 3, 163.0f},   {"iPhone5,3", 17, 326.0f}, {"iPhone5,1", 13, 326.0f},
        {"iPhone7,2", 21, 326.0f},  {"iPhone7,1", 22, 401.0f}, {"iPhone10,3", 39, 458.0f},
        {"iPad4,7", 23, 326.0f},    {"iPad4,4", 20, 326.0f},   {"iPad4,1", 19, 264.0f},
        {"iPad6,5", 10002, 264.0f}, {"iPad5,3", 24, 264.0f},   {"iPad2,5", 15, 163.0f},
        {"iPad2,1", 10, 132.0f},    {"iPod4,1", 9, 326.0f},    {"iPod9,1", 10003, 326.0f},
        {"iPhone11,2", 10001, 326.0f}, {"Watch1,1", 0, 0.0f},  {"", 0, 0.0f},
    };
    for (const ModelCase& c : cases)
    {
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << c.model;
        EXPECT_FLOAT_EQ(ScreenDpiForGeneration(DeviceGenerationForModel(c.model)), c.dpi) << c.model;
    }
    EXPECT_EQ(DeviceGenerationForModel(nullptr), 0);
}

TEST(DeviceInformationTest, TheIdentityIsTheSameOnEveryCall)
{
    EXPECT_EQ(ShellDeviceGeneration(), DeviceGenerationForModel(GetDeviceIdentity().hardwareModel));
    EXPECT_FALSE(ShellIsSpecialDeviceGroup());
    EXPECT_FLOAT_EQ(ShellScreenDpi(), 326.0f);
    const std::string vendor = ShellVendorIdentifier();
    EXPECT_EQ(vendor, ShellDeviceIdentifierCached());
    EXPECT_EQ(vendor.size(), 36u);
    EXPECT_STREQ(ShellSystemName(), "iPhone OS");
    ASSERT_NE(ShellDeviceName(), nullptr);
    EXPECT_GT(ShellPhysicalMemoryBytes(), 0u);
    EXPECT_GT(ShellPageSize(), 0);
}

TEST(DeviceInformationTest, LocalesBecomeLanguageTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR.UTF-8", "ko-KR"}, {"pt_BR:en", "pt-BR"}, {"de_DE@euro", "de-DE"},
        {"ja", "ja"},             {"C", ""},            {"C.UTF-8", ""},
        {"POSIX", ""},            {nullptr, ""},
    };
    for (const auto& [locale, tag] : cases)
    {
        char text[16];
        LanguageTagFromLocale(locale, text, int(sizeof(text)));
        EXPECT_STREQ(text, tag) << (locale ? locale : "null");
    }
    char small[3];
    LanguageTagFromLocale("zh_Hant_TW", small, int(sizeof(small)));
    EXPECT_STREQ(small, "zh");
}

TEST(DeviceInformationTest, FallbackFontsPutTheLanguagesFontFirst)
{
    EXPECT_STREQ(FallbackFontNamesForLanguage("ko-KR")[0], "Apple SD Gothic Neo");
    EXPECT_STREQ(FallbackFontNamesForLanguage("zh-Hant")[0], "Heiti TC");
    EXPECT_STREQ(FallbackFontNamesForLanguage("ja")[0], "Hiragino Kaku Gothic ProN");
    EXPECT_STREQ(FallbackFontNamesForLanguage(nullptr)[3], "Apple SD Gothic Neo");
}

TEST(DeviceInformationTest, FallbackFontListEndsWithTheFixedTailAndANull)
{
    for (const char* language : {"ko", "zh-Hans", "en-US", static_cast<const char*>(nullptr)})
    {
        const char* const* names = FallbackFontNamesForLanguage(language);
        int count = 0;
        while (names[count] != nullptr && count < 32)
            ++count;
        ASSERT_EQ(count, 18) << (language ? language : "none");
        EXPECT_STREQ(names[4], ".Sukhumvit Set UI");
        EXPECT_STREQ(names[7], "Helvetica");
        EXPECT_STREQ(names[17], ".LastResort");
    }
}

TEST(OsVersionTest, VersionsCompareNumerically)
{
    EXPECT_LT(CompareVersionTexts("9.3.5", "10.0"), 0);
    EXPECT_EQ(CompareVersionTexts("9.1", "9.1.0"), 0);
    EXPECT_GT(CompareVersionTexts("9.10", "9.9"), 0);
    ComputeOsVersionFlags("8.4");
    EXPECT_TRUE(GetOsVersionFlags().atLeast8);
    EXPECT_FALSE(GetOsVersionFlags().atLeast9);
    ComputeOsVersionFlags(nullptr);
    EXPECT_FALSE(GetOsVersionFlags().atLeast7);
    ComputeOsVersionFlags(GetDeviceIdentity().systemVersion);
    EXPECT_TRUE(GetOsVersionFlags().atLeast91);
}
} // namespace
