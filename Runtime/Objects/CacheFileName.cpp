#include "Runtime/Objects/CacheFileName.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/Sha1HexString.h"
#include "Runtime/Storage/Cache/DownloadCacheSettings.h"

#include <cstring>

namespace
{
// The text after the URL's last '/', cut at its first '?'.
basic_string UrlFileName(const basic_string& url)
{
    const char* text = url.c_str();
    const char* slash = std::strrchr(text, '/');
    const char* begin = slash != nullptr ? slash + 1 : text;
    const char* end = url.end();
    if (const char* query = static_cast<const char*>(std::memchr(begin, '?', end - begin)))
        end = query;
    basic_string name(kMemString);
    name.AssignRange(begin, end);
    return name;
}

void AppendHashText(basic_string& text, std::uint64_t first, std::uint64_t second)
{
    std::uint8_t bytes[16];
    std::memcpy(bytes, &first, 8);
    std::memcpy(bytes + 8, &second, 8);
    for (std::uint8_t byte : bytes)
        text += FormatString("%02hhx", byte);
}
} // namespace

basic_string CachedFileNameForUrl(const DownloadCacheSettings& cache, const basic_string& url,
                                  std::uint64_t hashFirstHalf, std::uint64_t hashSecondHalf)
{
    basic_string name = UrlFileName(url);
    if (cache.perApplication)
        name += cache.applicationText;
    if (hashFirstHalf != 0 || hashSecondHalf != 0)
        AppendHashText(name, hashFirstHalf, hashSecondHalf);
    return Sha1HexString(name.c_str(), name.size());
}
