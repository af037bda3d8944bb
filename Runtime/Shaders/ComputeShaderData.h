#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>
#include <vector>

// The stored data of a compute shader: one variant per target renderer (and OpenGL level), each
// with its kernels and the constant buffers they share. Names are shader property ids in
// memory (-1 none) and texts in the stream.

struct ComputeBufferCounter
{
    std::int32_t bindpoint = 0;
    std::int32_t offset = 0;

    static const char* TypeName() { return "ComputeBufferCounter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderResource
{
    std::int32_t name = -1;
    std::int32_t generatedName = -1;
    std::int32_t bindPoint = 0;
    ComputeBufferCounter counter;

    static const char* TypeName() { return "ComputeShaderResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderBuiltinSampler
{
    std::int32_t sampler = 0;
    std::int32_t bindPoint = 0;

    static const char* TypeName() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderKernel
{
    std::int32_t name = -1;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    dynamic_array<std::uint8_t> code;
    std::uint32_t threadGroupSize[3] = {0, 0, 0};

    static const char* TypeName() { return "ComputeShaderKernel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderParam
{
    std::int32_t name = -1;
    std::int32_t type = 0;
    std::int32_t offset = 0;
    std::int32_t arraySize = 0;
    std::int32_t rowCount = 0;
    std::int32_t colCount = 0;

    static const char* TypeName() { return "ComputeShaderParam"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderCB
{
    std::int32_t name = -1;
    std::int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;

    static const char* TypeName() { return "ComputeShaderCB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderVariant
{
    std::int32_t targetRenderer = 0;
    std::int32_t targetLevel = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;

    static const char* TypeName() { return "ComputeShaderVariant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
