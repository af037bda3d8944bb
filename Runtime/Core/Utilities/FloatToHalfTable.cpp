#include "Runtime/Core/Utilities/FloatToHalfTable.h"

#include "Runtime/Core/Utilities/InitCleanup.h"

uint16_t HalfBaseTable[256];
uint8_t HalfShiftTable[256];

namespace
{
struct TableEntry
{
    uint16_t base;
    uint8_t shift;
};

TableEntry EntryForUnbiasedExponent(int u)
{
    if (u < -24)
        return {0, 24};
    if (u < -14)
        return {static_cast<uint16_t>(0x400 >> (-u - 14)), static_cast<uint8_t>(-u - 1)};
    if (u <= 15)
        return {static_cast<uint16_t>((u + 15) << 10), 13};
    if (u <= 127)
        return {0x7c00, 24};
    return {0x7c00, 13};
}

const StaticInitCleanupRegistrar g_FloatToHalfTablesRegistrar(FillFloatToHalfTables, nullptr, 0,
                                                              nullptr);
} // namespace

void FillFloatToHalfTables(void*)
{
    for (int e = 0; e < 256; ++e)
    {
        const TableEntry entry = EntryForUnbiasedExponent(e - 127);
        HalfBaseTable[e] = entry.base;
        HalfShiftTable[e] = entry.shift;
    }
}
