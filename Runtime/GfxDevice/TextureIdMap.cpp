#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

namespace
{
TextureIdHashMap* s_TextureIdMap = nullptr;
ReadWriteSpinLock s_TextureIdMapLock;

TextureIdHashMap::Bucket* AllocateBuckets(std::uint32_t count)
{
    void* memory = LabelAllocate(sizeof(TextureIdHashMap::Bucket) * count, 16, kMemGfxDevice,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        ErrorString("Could not allocate the texture id map");
        return nullptr;
    }
    auto* buckets = static_cast<TextureIdHashMap::Bucket*>(memory);
    for (std::uint32_t i = 0; i < count; ++i)
        buckets[i] = {TextureIdHashMap::kEmptyKey, nullptr};
    return buckets;
}

bool IsFree(TextureID key)
{
    return key == TextureIdHashMap::kEmptyKey || key == TextureIdHashMap::kDeletedKey;
}
} // namespace

TextureIdHashMap::TextureIdHashMap()
{
    Rebuild(kMinBuckets);
}

TextureIdHashMap::~TextureIdHashMap()
{
    LabelFree(m_Buckets, kMemGfxDevice);
}

std::uint32_t TextureIdHashMap::Hash(TextureID id)
{
    std::uint32_t a = id;
    a = a * 4097u + 0x7ED55D16u;
    a ^= 0xC761C23Cu ^ (a >> 19);
    a = a * 33u + 0x165667B1u;
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = a * 9u + 0xFD7046C5u;
    a ^= 0xB55A4F09u ^ (a >> 16);
    return a;
}

// The bucket holding the id, or the bucket count when it is absent.
std::uint32_t TextureIdHashMap::ProbeFor(TextureID id) const
{
    const std::uint32_t mask = m_BucketCount - 1;
    std::uint32_t index = Hash(id) & mask;
    for (std::uint32_t step = 1; step <= m_BucketCount; ++step)
    {
        const TextureID key = m_Buckets[index].key;
        if (key == id)
            return index;
        if (key == kEmptyKey)
            break;
        index = (index + step) & mask;
    }
    return m_BucketCount;
}

const TextureIdHashMap::Bucket* TextureIdHashMap::Find(TextureID id) const
{
    if (m_Buckets == nullptr || IsFree(id))
        return nullptr;
    const std::uint32_t index = ProbeFor(id);
    return index == m_BucketCount ? nullptr : &m_Buckets[index];
}

bool TextureIdHashMap::Rebuild(std::uint32_t bucketCount)
{
    Bucket* buckets = AllocateBuckets(bucketCount);
    if (buckets == nullptr)
        return false;
    Bucket* old = m_Buckets;
    const std::uint32_t oldCount = m_BucketCount;
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    m_GrowThreshold = bucketCount / 2;
    m_ShrinkThreshold = static_cast<std::uint32_t>(bucketCount * 0.2);
    m_UsedCount = m_LiveCount;
    const std::uint32_t mask = bucketCount - 1;
    for (std::uint32_t i = 0; i < oldCount; ++i)
    {
        if (IsFree(old[i].key))
            continue;
        std::uint32_t index = Hash(old[i].key) & mask;
        for (std::uint32_t step = 1; m_Buckets[index].key != kEmptyKey; ++step)
            index = (index + step) & mask;
        m_Buckets[index] = old[i];
    }
    LabelFree(old, kMemGfxDevice);
    return true;
}

void TextureIdHashMap::ShrinkIfSparse()
{
    if (!m_ShrinkRequested)
        return;
    m_ShrinkRequested = false;
    if (m_LiveCount >= m_ShrinkThreshold || m_BucketCount <= kMinBuckets)
        return;
    std::uint32_t size = m_BucketCount;
    for (;;)
    {
        const std::uint32_t previous = size;
        size /= 2;
        if (previous <= 64 || m_LiveCount >= static_cast<std::uint32_t>(size * 0.2))
            break;
    }
    Rebuild(size);
}

bool TextureIdHashMap::Insert(TextureID id, void* value)
{
    if (IsFree(id))
        return false;
    if (const std::uint32_t index = ProbeFor(id); index != m_BucketCount)
    {
        m_Buckets[index].value = value;
        return true;
    }
    ShrinkIfSparse();
    if (m_UsedCount + 1 > m_GrowThreshold)
    {
        std::uint32_t size = kMinBuckets;
        while (m_LiveCount >= size / 2)
            size *= 2;
        if (!Rebuild(size))
            return false;
    }
    const std::uint32_t mask = m_BucketCount - 1;
    std::uint32_t index = Hash(id) & mask;
    std::uint32_t firstDeleted = m_BucketCount;
    for (std::uint32_t step = 1; m_Buckets[index].key != kEmptyKey; ++step)
    {
        if (m_Buckets[index].key == kDeletedKey && firstDeleted == m_BucketCount)
            firstDeleted = index;
        index = (index + step) & mask;
    }
    if (firstDeleted != m_BucketCount)
        index = firstDeleted;
    else
        ++m_UsedCount;
    m_Buckets[index] = {id, value};
    ++m_LiveCount;
    return true;
}

bool TextureIdHashMap::Erase(TextureID id)
{
    if (m_Buckets == nullptr || IsFree(id))
        return false;
    const std::uint32_t index = ProbeFor(id);
    if (index == m_BucketCount)
        return false;
    m_Buckets[index] = {kDeletedKey, nullptr};
    --m_LiveCount;
    m_ShrinkRequested = true;
    return true;
}

void TextureIdMap::Initialize()
{
    WriteSpinLockScope lock(s_TextureIdMapLock);
    if (s_TextureIdMap == nullptr)
        s_TextureIdMap = new TextureIdHashMap();
}

void TextureIdMap::Uninitialize()
{
    WriteSpinLockScope lock(s_TextureIdMapLock);
    delete s_TextureIdMap;
    s_TextureIdMap = nullptr;
}

bool TextureIdMap::IsInitialized()
{
    return s_TextureIdMap != nullptr;
}

void TextureIdMap::Register(TextureID id, void* nativeTexture)
{
    WriteSpinLockScope lock(s_TextureIdMapLock);
    if (s_TextureIdMap != nullptr)
        s_TextureIdMap->Insert(id, nativeTexture);
}

bool TextureIdMap::Unregister(TextureID id)
{
    WriteSpinLockScope lock(s_TextureIdMapLock);
    return s_TextureIdMap != nullptr && s_TextureIdMap->Erase(id);
}

void* TextureIdMap::Query(TextureID id)
{
    ReadSpinLockScope lock(s_TextureIdMapLock);
    if (s_TextureIdMap == nullptr)
        return nullptr;
    const TextureIdHashMap::Bucket* bucket = s_TextureIdMap->Find(id);
    return bucket != nullptr ? bucket->value : nullptr;
}

ReadWriteSpinLock& TextureIdMap::GetLock()
{
    return s_TextureIdMapLock;
}

TextureIdHashMap* TextureIdMap::GetMap()
{
    return s_TextureIdMap;
}
