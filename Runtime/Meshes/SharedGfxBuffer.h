#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

// One device buffer shared by reference between a renderer and the nodes and jobs that draw or
// fill it; the last reference destroys the device buffer.
class SharedGfxBuffer : public ThreadSharedObject
{
public:
    // A new record with one reference around a buffer the current device makes; the record
    // holds no buffer when the device refuses.
    static SharedGfxBuffer* Create(const GfxBufferDesc& desc);

    GfxBuffer* GetBuffer() const { return m_Buffer; }
    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    // Only one holder, a buffer of this description.
    bool FitsUnshared(const GfxBufferDesc& desc) const;

protected:
    ~SharedGfxBuffer() override;

private:
    explicit SharedGfxBuffer(const GfxBufferDesc& desc);

    GfxBuffer* m_Buffer = nullptr;
    GfxBufferDesc m_Desc;
};
