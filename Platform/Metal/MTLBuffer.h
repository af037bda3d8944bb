#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <string>

class MTLDevice;

// Linear memory that the CPU and GPU share; `contents` stays mapped for the buffer's life.
class MTLBuffer : public MTLObject
{
public:
    static MTLBuffer* Create(MTLDevice* device, NSUInteger length, MTLResourceOptions options);

    NSUInteger length() const { return m_Length; }
    void* contents() const { return m_Contents; }
    MTLResourceOptions resourceOptions() const { return m_Options; }
    MTLDevice* device() const { return m_Device; }
    const char* label() const { return m_Label.c_str(); }
    void setLabel(const char* label) { m_Label = label ? label : ""; }

    // The Vulkan buffer (a VkBuffer), for the layer's encoders.
    void* Handle() const { return m_Buffer; }

private:
    MTLBuffer(MTLDevice* device, NSUInteger length, MTLResourceOptions options);
    ~MTLBuffer() override;

    MTLDevice* m_Device;
    NSUInteger m_Length;
    MTLResourceOptions m_Options;
    void* m_Buffer = nullptr;
    void* m_Memory = nullptr;
    NSUInteger m_MemorySize = 0;
    void* m_Contents = nullptr;
    std::string m_Label;
};
