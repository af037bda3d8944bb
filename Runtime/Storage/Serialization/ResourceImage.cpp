#include "Runtime/Storage/Serialization/ResourceImage.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Files/FileUtilities.h"

namespace
{
constexpr std::size_t kResourceImageAlignment = 16;
}

ResourceImage::ResourceImage(const basic_string& path)
    : m_Data(nullptr), m_Size(static_cast<std::uint32_t>(FileSizeAtPath(path)))
{
    m_Data = static_cast<std::uint8_t*>(LabelAllocate(m_Size, kResourceImageAlignment, kMemResource,
                                                      kAllocateOptionNone, __FILE__, __LINE__));
    if (m_Data == nullptr || !ReadFileRange(path, m_Data, 0, m_Size))
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    LabelFree(m_Data, kMemResource);
}
