#include "Runtime/Objects/CacheIndexEntry.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// The number that follows the last '@' of the path's last component; digits stop at the
// first other character, and a number too large for 32 bits is cut to the largest one.
std::int32_t NameNumberOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const char* at = std::strrchr(name, '@');
    if (at == nullptr)
        return 0;
    long long value = 0;
    for (const char* digit = at + 1; *digit >= '0' && *digit <= '9'; ++digit)
    {
        value = value * 10 + (*digit - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<std::int32_t>(value);
}
} // namespace

CacheIndexEntry MakeCacheIndexEntry(const basic_string& path, std::uint64_t size,
                                    std::uint64_t timeStamp)
{
    CacheIndexEntry entry;
    entry.path = path.c_str();
    entry.size = size;
    entry.nameNumber = NameNumberOf(path.c_str());
    entry.timeStamp = timeStamp;
    return entry;
}
