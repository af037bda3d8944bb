#pragma once

class GfxDevice;

// The scratch record of one deferred render-loop command: the device it runs on is set just
// before the command runs; Release frees the record afterwards.
struct GfxAsyncCommandScratch
{
    GfxDevice* device = nullptr;

    virtual ~GfxAsyncCommandScratch() = default;
    virtual void Release() { delete this; }
};
