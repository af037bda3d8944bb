#include "Runtime/Text/RichText.h"

#include "Runtime/Core/Math/Color/ParseHtmlColor.h"
#include "Runtime/Core/Utilities/NumberConversion.h"

#include <charconv>

namespace TextRendering
{
namespace
{
constexpr const char* kTagNames[] = {"b", "i", "color", "size", "material",
                                     "quad", "x", "y", "width", "height"};
constexpr int kTagCount = 10;
constexpr int kQuadTag = 5;
constexpr int kFirstAttributeOnlyTag = 6;

std::uint16_t FoldCase(std::uint16_t c)
{
    return c >= 'A' && c <= 'Z' ? std::uint16_t(c + ('a' - 'A')) : c;
}

// Whether the name stands at `position` (case-insensitively); `after` gets the index past it.
bool NameAt(const std::uint16_t* text, std::int32_t length, std::int32_t position,
            const char* name, std::int32_t& after)
{
    std::int32_t i = position;
    for (const char* c = name; *c != '\0'; ++c, ++i)
        if (i >= length || FoldCase(text[i]) != std::uint16_t(*c))
            return false;
    after = i;
    return true;
}

ColorRGBA32 ParseColorValue(const std::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    if (!ParseHtmlColor(value.c_str(), color))
        color = ColorRGBA32(255, 255, 255, 255);
    return color;
}

float ParseFloatValue(const std::string& value)
{
    float result = 0.0f;
    std::from_chars(value.data(), value.data() + value.size(), result);
    return result;
}

int ParseQuadAttributeName(const std::uint16_t* text, std::int32_t length, std::int32_t& position)
{
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        std::int32_t after = 0;
        if (NameAt(text, length, position, kTagNames[tag], after) && after < length &&
            text[after] == '=')
        {
            position = after;
            return tag;
        }
    }
    return -1;
}

void ParseQuadAttributes(const std::uint16_t* text, std::int32_t length, std::int32_t& position,
                         FormatChange& change)
{
    while (position < length && text[position] != '>')
    {
        const int attribute = ParseQuadAttributeName(text, length, position);
        if (attribute < 0 || attribute == 0 || attribute == 1 || attribute == kQuadTag)
        {
            ++position;
            continue;
        }
        const std::string value = ParseTagValue(text, length, position, true);
        switch (attribute)
        {
        case 2:
            change.color = ParseColorValue(value);
            change.flags |= kFormatColor;
            break;
        case 3:
            change.size = std::int32_t(ParseLong(value.c_str()));
            change.flags |= kFormatSize;
            break;
        case 4:
            change.material = std::int32_t(ParseLong(value.c_str()));
            change.flags |= kFormatMaterial;
            break;
        case 6:
            change.quad.x = ParseFloatValue(value);
            break;
        case 7:
            change.quad.y = ParseFloatValue(value);
            break;
        case 8:
            change.quad.width = ParseFloatValue(value);
            break;
        default:
            change.quad.height = ParseFloatValue(value);
            break;
        }
    }
}

// Reads the value of an opening tag; the position ends on the character that ended the tag.
void ReadTagValue(const std::uint16_t* text, std::int32_t length, int tag, std::int32_t& position,
                  FormatChange& change)
{
    if (tag == kQuadTag)
    {
        ParseQuadAttributes(text, length, position, change);
        return;
    }
    if (position < length && text[position] == '=')
    {
        const std::string value = ParseTagValue(text, length, position, false);
        if (tag == 2)
            change.color = ParseColorValue(value);
        else if (tag == 3)
            change.size = std::int32_t(ParseLong(value.c_str()));
        else if (tag == 4)
            change.material = std::int32_t(ParseLong(value.c_str()));
    }
}
} // namespace

int ParseRichTextTag(const std::uint16_t* text, std::int32_t length, std::int32_t& position,
                     bool& closing)
{
    if (position < 0 || position >= length - 1 || text[position] != '<')
        return -1;
    std::int32_t nameStart = position + 1;
    closing = text[nameStart] == '/';
    if (closing)
        ++nameStart;
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        std::int32_t after = 0;
        if (!NameAt(text, length, nameStart, kTagNames[tag], after) || after >= length)
            continue;
        const std::uint16_t next = text[after];
        if (next == '>' || (next == '=' && !closing) || (next == ' ' && tag == kQuadTag))
        {
            position = after;
            return tag;
        }
    }
    return -1;
}

std::string ParseTagValue(const std::uint16_t* text, std::int32_t length, std::int32_t& position,
                          bool stopAtSpace)
{
    std::string value;
    ++position; // past the '='
    while (position < length && text[position] != '>' && !(stopAtSpace && text[position] == ' '))
        value.push_back(char(text[position++] & 0xFF));
    if (value.size() > 2 && value.front() == value.back() &&
        (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

bool ValidateFormatChanges(const std::vector<FormatChange>& changes)
{
    std::vector<std::int32_t> open;
    for (const FormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || (change.flags & ~kFormatClosing) != open.back())
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichText(const std::uint16_t* text, std::int32_t length,
                   std::vector<FormatChange>& changes)
{
    changes.clear();
    std::int32_t p = 0;
    while (p < length)
    {
        std::int32_t position = p;
        bool closing = false;
        const int tag = ParseRichTextTag(text, length, position, closing);
        if (tag < 0)
        {
            ++p;
            continue;
        }
        FormatChange change;
        change.start = p;
        if (closing || tag >= kFirstAttributeOnlyTag)
            change.flags = kFormatClosing | (tag < kFirstAttributeOnlyTag ? 1 << tag : 0);
        else
        {
            change.flags = 1 << tag;
            ReadTagValue(text, length, tag, position, change);
        }
        // Past a value that stopped short of the '>' (as in "<b=1>"), the tag runs to its '>'.
        while (position < length && text[position] != '>')
            ++position;
        const std::int32_t end = position < length ? position : length - 1;
        change.length = end - change.start + 1;
        changes.push_back(change);
        if (tag == kQuadTag && !closing)
        {
            FormatChange closes = change;
            closes.flags |= kFormatClosing;
            closes.length = 0;
            changes.push_back(closes);
        }
        p = end + 1;
    }
    if (!ValidateFormatChanges(changes))
        changes.clear();
}
} // namespace TextRendering
