#pragma once

#include <cstdint>
#include <vector>

struct ComputeShaderKernel;
struct ComputeShaderCB;
struct ComputeBufferCounter;

// A compute program built by a device; each back end derives its own.
class ComputeProgram
{
public:
    virtual ~ComputeProgram() = default;
};

// A kernel uniform outside any constant buffer: the property it takes its value from and the
// device's own location and type for it.
struct ComputeLooseUniform
{
    std::int32_t propertyId = -1;
    std::int32_t location = -1;
    std::uint32_t type = 0;
};

// What compute work hands to the device. Resolving a built program reads and may rewrite the
// kernel, the variant's constant buffers and the loose uniforms; binding reads the slot tables.
struct ComputeResourceBindings
{
    // Resolving.
    ComputeShaderKernel* kernel = nullptr;
    std::vector<ComputeShaderCB>* constantBuffers = nullptr;
    std::vector<ComputeLooseUniform>* looseUniforms = nullptr;
    bool resourcesResolved = false;

    // Binding.
    unsigned textureCount = 0;
    const std::int32_t* textureIds = nullptr;
    const std::int32_t* textureDimensions = nullptr;
    const std::int32_t* textureBindPoints = nullptr;
    unsigned samplerCount = 0;
    const std::uint32_t* samplers = nullptr;
    unsigned inputCount = 0;
    const std::int32_t* inputBufferIds = nullptr;
    const std::int32_t* inputBindPoints = nullptr;
    const ComputeBufferCounter* inputCounters = nullptr;
    unsigned outputCount = 0;
    const std::int32_t* outputBufferIds = nullptr;
    const std::int32_t* outputTextureIds = nullptr;
    const std::int32_t* outputTextureDimensions = nullptr;
    const std::uint32_t* outputBindPoints = nullptr;
    const ComputeBufferCounter* outputCounters = nullptr;
};
