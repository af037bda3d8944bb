#include "Runtime/Objects/DelayedCallManagerClocks.h"

namespace
{
const DelayedCallManagerClocks* g_Clocks = nullptr;
} // namespace

void SetDelayedCallManagerClocks(const DelayedCallManagerClocks* clocks)
{
    g_Clocks = clocks;
}

const DelayedCallManagerClocks* GetDelayedCallManagerClocks()
{
    return g_Clocks;
}
