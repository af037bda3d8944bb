#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"
#include "Runtime/GfxDevice/Threaded/GfxDisplayList.h"

#include <cstdint>
#include <vector>

class GfxDeviceClient;

// A display list of the device client: the recorded command bytes (ending with the end-of-list
// command, every data block inline), the patches of its shader values, and the program state
// the recording ended with, which a call hands back to the client.
class ThreadedDisplayList : public GfxDisplayList
{
public:
    // One reference, owned by the caller; label GfxDevice.
    static ThreadedDisplayList* Create(GfxDeviceClient& client);

    void Call(const ShaderPropertySheet* sheet) override;

    // Copies the recorded bytes and the patches. False, with the bytes but no patches kept,
    // when a patch lies outside the bytes.
    bool SetContents(const void* bytes, std::uint32_t size, const DisplayListPatches& patches);

    std::uint8_t* Bytes() { return m_Bytes.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_Bytes.size()); }
    const DisplayListPatches& Patches() const { return m_Patches; }

    bool m_ShadersBound = false;
    bool m_StageActive[kShaderStageCount] = {};
    std::uint32_t m_StencilRefExtraBits = 0;

    // Keeps the reference of a list that this one calls, for as long as this one lives.
    void AdoptCalledLists(std::vector<GfxDisplayList*>& lists);

protected:
    // Drops the references of the lists it calls.
    ~ThreadedDisplayList() override;

private:
    explicit ThreadedDisplayList(GfxDeviceClient& client);

    GfxDeviceClient& m_Client;
    dynamic_array<std::uint8_t> m_Bytes;
    DisplayListPatches m_Patches;
    std::vector<GfxDisplayList*> m_CalledLists;
};
