#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// A font's "fontFile" fills its data and makes it dynamic; names given in its fields are kept,
// and a font without names takes the file's family. A text mesh refers to the font like any
// other object of the source.
TEST_F(SerializedFileSourceTest, FontsTakeTheirDataFromAFontFile)
{
    const std::string dejavu = FileBytes(kDejaVu);
    ASSERT_FALSE(dejavu.empty());
    ASSERT_EQ(Run(std::string("{\"objects\": [") +
                  "{\"pathID\": 1, \"class\": \"Font\", \"fontFile\": \"" + kDejaVu +
                  "\", \"fields\": {\"m_Name\": \"Sign\", \"m_FontSize\": 24}},"
                  "{\"pathID\": 2, \"class\": \"Font\", \"fontFile\": \"" + kDejaVu +
                  "\", \"fields\": {\"m_FontNames\": [\"Arial\"]}},"
                  "{\"pathID\": 3, \"class\": \"TextMesh\", \"fields\": {\"m_Text\": \"Gate 4\", "
                  "\"m_Font\": 1, \"m_FontSize\": 12}}]}"),
              "");

    auto& named = ReadBack<TextRendering::Font>("out", 1);
    EXPECT_STREQ(named.GetName(), "Sign");
    EXPECT_TRUE(named.IsDynamic());
    EXPECT_EQ(named.m_FontSize, 24);
    EXPECT_TRUE(std::string(named.Core().m_FontData.begin(), named.Core().m_FontData.end()) == dejavu);
    ASSERT_EQ(named.Core().m_FontNames.size(), 1u);
    EXPECT_STREQ(named.Core().m_FontNames[0].c_str(), "DejaVu Sans");

    auto& arial = ReadBack<TextRendering::Font>("out", 2);
    ASSERT_EQ(arial.Core().m_FontNames.size(), 1u);
    EXPECT_STREQ(arial.Core().m_FontNames[0].c_str(), "Arial");

    auto& mesh = ReadBack<TextRenderingPrivate::TextMesh>("out", 3);
    EXPECT_STREQ(mesh.m_Text.c_str(), "Gate 4");
    EXPECT_EQ(mesh.m_FontSize, 12);
}

TEST_F(SerializedFileSourceTest, BadFontFilesAreRefusedNamingTheObject)
{
    WriteText("notes.txt", "not a font at all");
    const struct
    {
        const char* object;
        const char* expected;
    } kCases[] = {
        {"{\"pathID\": 4, \"class\": \"Material\", \"fontFile\": \"a.ttf\"}",
         "objects[0] (pathID 4): \"fontFile\" is the path of a TrueType or OpenType file, given "
         "only to a Font"},
        {"{\"pathID\": 4, \"class\": \"Font\", \"fontFile\": 7}", "given only to a Font"},
        {"{\"pathID\": 4, \"class\": \"Font\", \"fontFile\": \"missing.ttf\"}",
         "\"fontFile\": cannot open"},
        {"{\"pathID\": 4, \"class\": \"Font\", \"fontFile\": \"notes.txt\"}",
         "notes.txt is not a font file FreeType can open"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.object);
        const std::string error = Run(std::string("{\"objects\": [") + c.object + "]}");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(PathOf("out")));
    }
}
