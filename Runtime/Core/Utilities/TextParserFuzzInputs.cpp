#include "Runtime/Core/Utilities/TextParserFuzzInputs.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Color/ParseHtmlColor.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/HexConversion.h"
#include "Runtime/Core/Utilities/NumberConversion.h"
#include "Runtime/Core/Utilities/StringComparison.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Core/Utilities/VersionRecord.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string TextOf(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    return text;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

bool SameVersion(const VersionRecord& a, const VersionRecord& b)
{
    return !VersionLess(a, b) && !VersionLess(b, a);
}

bool ReadsBackTheSameFloat(const std::string& text)
{
    int consumed = -1;
    const float value = StringToFloat(text.c_str(), &consumed);
    if (consumed < 0 || static_cast<std::size_t>(consumed) > text.size() || std::isnan(value))
        return false;
    int again = -1;
    const float prefixValue = StringToFloat(text.substr(0, consumed).c_str(), &again);
    return again == consumed && std::memcmp(&value, &prefixValue, sizeof(value)) == 0;
}

bool HexRoundTrips(const std::string& text)
{
    const std::size_t count = text.size() / 2;
    std::vector<std::uint8_t> bytes(count);
    HexToBytes(text.c_str(), count, bytes.data());
    std::string hex(2 * count, '\0');
    BytesToHex(bytes.data(), count, hex.data());
    std::vector<std::uint8_t> again(count);
    HexToBytes(hex.c_str(), count, again.data());
    return again == bytes;
}

bool SplitKeepsItsPromises(const basic_string& text, char separator, int maximumParts)
{
    dynamic_array<basic_string> parts(kMemTempAlloc);
    SplitByChar(text, separator, parts, maximumParts);
    if (maximumParts > 0 && parts.size() > static_cast<std::size_t>(maximumParts))
        return false;
    std::size_t total = 0;
    for (const basic_string& part : parts)
    {
        if (part.empty())
            return false;
        total += part.size();
    }
    return total <= text.size();
}

bool TrimKeepsItsPromises(const basic_string& text)
{
    const basic_string trimmed = TrimChars(text, " \t");
    if (trimmed.empty())
        return true;
    const char first = trimmed.c_str()[0];
    const char last = trimmed.c_str()[trimmed.size() - 1];
    return first != ' ' && first != '\t' && last != ' ' && last != '\t' &&
           trimmed.size() <= text.size();
}

bool ComparisonsAgree(const char* a, const char* b)
{
    return CompareCStrings(a, a) == 0 && CompareCaseInsensitive(a, a) == 0 &&
           Sign(CompareCStrings(a, b)) == -Sign(CompareCStrings(b, a)) &&
           Sign(CompareCaseInsensitive(a, b)) == -Sign(CompareCaseInsensitive(b, a)) &&
           (CompareCStrings(a, b) != 0 || BeginsWith(a, b)) &&
           (CompareCaseInsensitive(a, b) != 0 || BeginsWithCaseInsensitive(a, b)) &&
           EndsWith(a, std::strlen(a), a, std::strlen(a)) &&
           EndsWithCaseInsensitive(a, std::strlen(a), a, std::strlen(a)) &&
           CompareCaseInsensitiveN(a, a, std::strlen(a)) == 0;
}
} // namespace

bool ReadNumberTextFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = TextOf(data, size);
    ParseLong(text.c_str());
    ParseUInt64(text.c_str());
    return ReadsBackTheSameFloat(text) && HexRoundTrips(text);
}

bool ReadVersionTextFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = TextOf(data, size);
    ScopedLogCapture capture;
    const VersionRecord version = ParseVersion(text.c_str());
    if (capture.Count() > 1)
        return false;
    if (VersionLess(version, version))
        return false;
    const bool parsedCleanly = capture.Count() == 0;
    if (!parsedCleanly || version.m_Major < 0 || version.m_Minor < 0 || version.m_Revision < 0 ||
        version.m_ReleaseNumber < 0)
        return true;
    static const char kReleaseLetters[] = "abfpx";
    const basic_string printed =
        FormatString("%d.%d.%d%c%d", version.m_Major, version.m_Minor, version.m_Revision,
                     kReleaseLetters[version.m_ReleaseType], version.m_ReleaseNumber);
    const VersionRecord again = ParseVersion(printed.c_str());
    return capture.Count() == 0 && SameVersion(version, again);
}

bool ReadHtmlColorFuzzInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = TextOf(data, size);
    ColorRGBA32 color(1, 2, 3, 4);
    if (!ParseHtmlColor(text.c_str(), color))
        return color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    const basic_string printed =
        FormatString("#%02x%02X%02x%02X", color.r, color.g, color.b, color.a);
    ColorRGBA32 again;
    return ParseHtmlColor(printed.c_str(), again) && again.r == color.r && again.g == color.g &&
           again.b == color.b && again.a == color.a;
}

bool ReadTextUtilitiesFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return true;
    const char separator = static_cast<char>(data[0]);
    const int maximumParts = static_cast<std::int8_t>(data[1]);
    const std::string text = TextOf(data + 2, size - 2);
    const basic_string engineText(text.c_str(), text.size(), kMemTempAlloc);
    HasUrlScheme(text.c_str());
    const std::string firstHalf = text.substr(0, text.size() / 2);
    const std::string secondHalf = text.substr(text.size() / 2);
    return SplitKeepsItsPromises(engineText, separator, maximumParts) &&
           TrimKeepsItsPromises(engineText) &&
           ComparisonsAgree(firstHalf.c_str(), secondHalf.c_str()) &&
           (!HasUrlScheme(text.c_str()) || text.find("://") != std::string::npos);
}
