#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// What one entry function of a shader text reads, found from the text itself: its constant
// buffers with their members (at the offsets the layer lays them out: std140, half as float),
// its textures with their samplers, and which vertex channel feeds each vertex attribute.
struct MetalProgramReflection
{
    struct Member
    {
        std::string name;
        std::int32_t offset = 0;
        // 0 float, 1 signed integer, 2 boolean.
        std::int32_t type = 0;
        std::uint8_t rows = 1;
        std::uint8_t columns = 1;
        bool matrix = false;
        std::int32_t arraySize = 0;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::int32_t index = 0;
        std::int32_t size = 0;
        std::vector<Member> members;
    };
    struct Texture
    {
        std::string name;
        std::int32_t index = 0;
        std::int32_t samplerIndex = -1;
        TextureDimension dimension = kTexDim2D;
    };
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<Texture> textures;
    // Buffers the function reads as device memory (compute buffers), by name and index.
    std::vector<std::pair<std::string, std::int32_t>> deviceBuffers;
    // By vertex channel (0 position, 1 normal, 2 colour, 3-6 texture coordinates, 7 tangent):
    // the attribute index of the vertex function, -1 when it does not read the channel.
    std::int32_t channelAttribute[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Bit n: channel n is read.
    std::uint32_t ChannelMask() const;
};

// Reflects the entry function `entry` of `source`. Unknown forms are passed over: the layer's
// compiler has already accepted the text.
MetalProgramReflection ReflectMetalFunction(const std::string& source, const std::string& entry);
