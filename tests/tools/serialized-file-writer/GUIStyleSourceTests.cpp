// GUIStyle script fields in writer sources: a skin's styles are written from their stored
// members, their backgrounds as references to textures of the source, and wrong members or
// references are refused naming the field.
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// A texture, the skin's script and a skin behaviour with the script fields given.
std::string SkinSource(const std::string& scriptFields)
{
    return "{\"objects\": ["
           "{\"pathID\": 1, \"class\": \"QuenixScript\", \"fields\": {\"m_Name\": \"GUISkin\", "
           "\"m_ClassName\": \"GUISkin\", \"m_Namespace\": \"VeltaEngine\", \"m_AssemblyName\": "
           "\"VeltaEngine.dll\"}},"
           "{\"pathID\": 2, \"class\": \"Material\"},"
           "{\"pathID\": 3, \"class\": \"QuenixBehaviour\", \"fields\": {\"m_Enabled\": 1, \"m_Script\": 1},"
           " \"scriptFields\": " +
           scriptFields +
           "},"
           "{\"pathID\": 4, \"class\": \"Texture2D\"}]}";
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

std::string Stored(std::initializer_list<std::int32_t> ints)
{
    std::string bytes;
    for (std::int32_t value : ints)
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
}
} // namespace

TEST_F(SerializedFileSourceTest, AStyleFieldIsStoredWithItsMembersAndItsBackground)
{
    ASSERT_EQ(Run(SkinSource("{\"m_button\": {\"m_Name\": \"Big\", \"m_FontSize\": 30, \"m_Alignment\": 4,"
                             " \"m_Normal\": {\"m_Background\": 4, \"m_TextColor\": {\"r\": 1, \"g\": 0,"
                             " \"b\": 0, \"a\": 1}}, \"m_Border\": {\"m_Left\": 3, \"m_Right\": 5,"
                             " \"m_Top\": 7, \"m_Bottom\": 9}}}")),
              "");
    const std::string file = ReadText("out");
    // The name, then the normal state's background as file 0, path id 4.
    EXPECT_TRUE(Contains(file, Stored({3}) + "Big" + std::string(1, '\0') + Stored({0}) + Stored({4, 0})));
    EXPECT_TRUE(Contains(file, Stored({3, 5, 7, 9})));
}

TEST_F(SerializedFileSourceTest, WrongStyleMembersAndReferencesAreRefusedNamingTheField)
{
    struct Case
    {
        const char* what;
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown member", "{\"m_label\": {\"m_Colour\": 1}}",
         "script field \"m_label\": m_Colour: unknown member of a GUIStyle"},
        {"an unknown state member", "{\"m_label\": {\"m_Hover\": {\"m_Image\": 4}}}",
         "script field \"m_label\": m_Hover.m_Image: unknown member of a style state"},
        {"a state that is no object", "{\"m_label\": {\"m_Active\": 4}}",
         "script field \"m_label\": m_Active: expected an object of \"m_Background\" and \"m_TextColor\""},
        {"a background of another class", "{\"m_button\": {\"m_Normal\": {\"m_Background\": 2}}}",
         "script field \"m_button\": m_Normal.m_Background: pathID 2 is a Material, not a Texture2D"},
        {"a background that is not there", "{\"m_button\": {\"m_Normal\": {\"m_Background\": 9}}}",
         "script field \"m_button\": m_Normal.m_Background: no object of the source has pathID 9"},
        {"a style that is no object", "{\"m_button\": 3}",
         "script field \"m_button\": expected an object of the style's members"},
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        const std::string error = Run(SkinSource(bad.fields));
        EXPECT_TRUE(Contains(error, bad.message)) << error;
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"source.json"});
    }
}
