#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The whole content of one companion resource file of a serialized file, loaded into memory
// (label Resource, aligned to 16) for the per-class read code.
class ResourceImage
{
public:
    // Reads the file at path; a file that cannot be read fully logs "Resource image couldn't be
    // loaded completely" and the image keeps its buffer.
    explicit ResourceImage(const basic_string& path);
    ~ResourceImage();

    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const std::uint8_t* GetData() const { return m_Data; }
    std::uint32_t GetSize() const { return m_Size; }

private:
    std::uint8_t* m_Data;
    std::uint32_t m_Size;
};
