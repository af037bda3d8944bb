#pragma once

#include "Platform/Metal/MTLObject.h"
#include "Platform/Metal/MTLTypes.h"

#include <cstdint>
#include <string>
#include <vector>

enum MTLFunctionType : NSUInteger
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

// A sampler written into the shader text (`constexpr sampler`).
struct MTLConstantSampler
{
    uint32_t binding = 0;
    bool linear = false;
    bool clampToEdge = false;
};

// What a compiled entry point reads, by its shading-language indices. The layer binds stage
// resources in one descriptor set, each stage from its own base (vertex and kernel 0, fragment
// 128): buffer n at base + n, texture n at base + 32 + n, sampler n at base + 64 + n, constant
// samplers from base + 96.
struct MTLFunctionInterface
{
    static constexpr uint32_t kFragmentBase = 128;
    static constexpr uint32_t kTextureBinding = 32;
    static constexpr uint32_t kSamplerBinding = 64;
    static constexpr uint32_t kConstantSamplerBinding = 96;

    std::vector<uint32_t> vertexAttributes;
    std::vector<uint32_t> buffers;        // constant buffers
    std::vector<uint32_t> storageBuffers; // device buffers
    std::vector<uint32_t> textures;
    std::vector<uint32_t> samplers;
    std::vector<MTLConstantSampler> constantSamplers;
    uint32_t colorOutputs = 0; // bit n: writes colour n
};

// One entry point of a library, compiled for the device.
class MTLFunction : public MTLObject
{
public:
    MTLFunction(std::string name, MTLFunctionType type, std::vector<uint32_t> spirv,
                MTLFunctionInterface interface)
        : m_Name(std::move(name)), m_Type(type), m_Spirv(std::move(spirv)),
          m_Interface(std::move(interface))
    {
    }

    const char* name() const { return m_Name.c_str(); }
    MTLFunctionType functionType() const { return m_Type; }

    const std::vector<uint32_t>& Spirv() const { return m_Spirv; }
    const MTLFunctionInterface& Interface() const { return m_Interface; }

private:
    std::string m_Name;
    MTLFunctionType m_Type;
    std::vector<uint32_t> m_Spirv;
    MTLFunctionInterface m_Interface;
};
