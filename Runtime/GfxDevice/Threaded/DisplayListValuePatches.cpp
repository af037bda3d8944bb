#include "Runtime/GfxDevice/Threaded/DisplayListValuePatches.h"

#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"

#include <algorithm>

void AppendProgramValuePatches(DisplayListPatches& patches,
                               const std::vector<GpuProgramParameters::ValuePatch>& values,
                               std::uint64_t blockStart)
{
    for (const GpuProgramParameters::ValuePatch& value : values)
    {
        if (value.group < kDisplayListPatchFloat || value.group > kDisplayListPatchMatrix)
            continue;
        DisplayListPatch patch;
        patch.dataOffset = blockStart + value.streamOffset;
        patch.name = value.nameId;
        patch.valueOffset = -1;
        const auto count = static_cast<std::uint16_t>(std::clamp(value.elementCount, 1, 0xFFFF));
        patch.availableCount = count;
        patch.wantedCount = count;
        patches.Add(value.group, patch);
    }
}
