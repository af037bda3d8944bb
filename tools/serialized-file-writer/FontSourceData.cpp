#include "tools/serialized-file-writer/FontSourceData.h"

#include "Runtime/Text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The family name of the font in the bytes, or false when FreeType cannot open them.
bool FamilyOf(const std::vector<char>& bytes, std::string& family)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool opened =
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    if (opened)
    {
        family = face->family_name != nullptr ? face->family_name : "";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return opened;
}
} // namespace

bool FillFontData(Object& object, const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string family;
    if (bytes.empty() || !FamilyOf(bytes, family))
    {
        error = path + " is not a font file FreeType can open";
        return false;
    }
    TextRendering::FontCore& core = static_cast<TextRendering::Font&>(object).Core();
    core.m_FontData = std::move(bytes);
    core.m_ConvertCase = TextRendering::kDynamicFontCase;
    if (core.m_FontNames.empty() && !family.empty())
        core.m_FontNames.emplace_back(family.c_str());
    return true;
}
