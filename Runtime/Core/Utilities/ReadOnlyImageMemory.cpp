#include "Runtime/Core/Utilities/ReadOnlyImageMemory.h"

#include <link.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using AddressRange = std::pair<std::uintptr_t, std::uintptr_t>; // [first, last)

int CollectReadOnlySegments(dl_phdr_info* info, std::size_t /*size*/, void* data)
{
    auto* ranges = static_cast<std::vector<AddressRange>*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0 || header.p_memsz == 0)
            continue;
        const std::uintptr_t first = info->dlpi_addr + header.p_vaddr;
        ranges->emplace_back(first, first + header.p_memsz);
    }
    return 0;
}

const std::vector<AddressRange>& ReadOnlySegments()
{
    static const std::vector<AddressRange> ranges = []
    {
        std::vector<AddressRange> found;
        dl_iterate_phdr(&CollectReadOnlySegments, &found);
        std::sort(found.begin(), found.end());
        return found;
    }();
    return ranges;
}
} // namespace

bool IsReadOnlyImageMemory(const void* address)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    const std::vector<AddressRange>& ranges = ReadOnlySegments();
    auto after = std::upper_bound(ranges.begin(), ranges.end(), value,
                                  [](std::uintptr_t v, const AddressRange& r) { return v < r.first; });
    return after != ranges.begin() && value < std::prev(after)->second;
}
