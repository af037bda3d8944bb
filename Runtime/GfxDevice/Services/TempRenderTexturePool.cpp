#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Containers/FixedBlockPool.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
constexpr std::uint32_t kPoolChunkBytes = 32768;
constexpr std::int32_t kCubeDimension = 4;
constexpr std::int32_t kArrayDimension = 5;

TempRenderTexturePool* s_Pool = nullptr;

bool IsPowerOfTwo(std::int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

namespace
{
std::uint64_t LoadPair(const std::int32_t* first)
{
    std::uint64_t pair;
    std::memcpy(&pair, first, sizeof(pair));
    return pair;
}
} // namespace

bool RenderTextureDesc::MatchesForReuse(const RenderTextureDesc& other) const
{
    // The pool scans its free list with this every request: the fields are compared two at a
    // time, without a branch per field. Width to dimension are adjacent; the sampling mode
    // between dimension and the VR usage is not compared.
    static_assert(offsetof(RenderTextureDesc, dimension) == 24 &&
                  offsetof(RenderTextureDesc, vrUsage) == 32);
    constexpr std::uint32_t kComparedFlags = kSRGB | kPassThrough10 | kPassThrough40 | kFurther100;
    const std::uint64_t differences =
        (LoadPair(&width) ^ LoadPair(&other.width)) |
        (LoadPair(&antiAliasing) ^ LoadPair(&other.antiAliasing)) |
        (LoadPair(&colorFormat) ^ LoadPair(&other.colorFormat)) |
        std::uint32_t(dimension ^ other.dimension) | std::uint32_t(vrUsage ^ other.vrUsage) |
        ((flags ^ other.flags) & kComparedFlags);
    return differences == 0;
}

FixedBlockPool& GetTempTextureEntryPool()
{
    // Made once, thread-safely, on first use; never destroyed. Blocks hold one free entry: two
    // links, two words and a description.
    static FixedBlockPool* pool = new FixedBlockPool(
        kMemPoolAlloc, 2 * sizeof(void*) + 8 + sizeof(RenderTextureDesc), kPoolChunkBytes, 16);
    return *pool;
}

TempRenderTexturePool::TempRenderTexturePool(TempRenderTextureHost& host) : m_Host(host)
{
    m_Sentinel.previous = m_Sentinel.next = &m_Sentinel;
    m_HandedOut.reserve(16);
}

std::vector<TempRenderTexturePool::HandedOut>::iterator
TempRenderTexturePool::LowerBound(std::int32_t instanceId)
{
    // Every request and release bisects the few handed-out textures; halving without a branch
    // per step keeps the search free of mispredictions.
    std::size_t count = m_HandedOut.size();
    if (count == 0)
        return m_HandedOut.end();
    const HandedOut* base = m_HandedOut.data();
    while (count > 1)
    {
        const std::size_t half = count / 2;
        base = base[half - 1].instanceId < instanceId ? base + half : base;
        count -= half;
    }
    const std::size_t index = std::size_t(base - m_HandedOut.data()) + (base->instanceId < instanceId);
    return m_HandedOut.begin() + std::ptrdiff_t(index);
}

std::vector<TempRenderTexturePool::HandedOut>::iterator
TempRenderTexturePool::FindForRelease(std::int32_t instanceId)
{
    // Textures are mostly given back newest or oldest first.
    if (!m_HandedOut.empty() && m_HandedOut.back().instanceId == instanceId)
        return m_HandedOut.end() - 1;
    if (!m_HandedOut.empty() && m_HandedOut.front().instanceId == instanceId)
        return m_HandedOut.begin();
    return LowerBound(instanceId);
}

const TempRenderTexturePool::HandedOut*
TempRenderTexturePool::FindHandedOut(std::int32_t instanceId) const
{
    auto at = const_cast<TempRenderTexturePool*>(this)->LowerBound(instanceId);
    return at != m_HandedOut.end() && at->instanceId == instanceId ? &*at : nullptr;
}

void TempRenderTexturePool::HandOut(FreeEntry* entry)
{
    // Textures are mostly handed out in the order they were made: then the new one goes last.
    if (m_HandedOut.empty() || m_HandedOut.back().instanceId < entry->instanceId)
    {
        m_HandedOut.push_back(HandedOut{entry->instanceId, entry});
        return;
    }
    auto at = LowerBound(entry->instanceId);
    // A texture is handed out once; its first entry stays.
    if (at != m_HandedOut.end() && at->instanceId == entry->instanceId)
        GetTempTextureEntryPool().Deallocate(entry);
    else
        m_HandedOut.insert(at, HandedOut{entry->instanceId, entry});
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    // The textures were destroyed by ReleaseAll while graphics still existed; only the
    // bookkeeping goes here.
    for (const HandedOut& handedOut : m_HandedOut)
        GetTempTextureEntryPool().Deallocate(handedOut.entry);
    while (m_Sentinel.next != &m_Sentinel)
    {
        FreeEntry* entry = m_Sentinel.next;
        Unlink(entry);
        GetTempTextureEntryPool().Deallocate(entry);
    }
}

std::int32_t TempRenderTexturePool::Acquire(std::int32_t width, std::int32_t height,
                                            std::int32_t depthFormat, std::int32_t colorFormat,
                                            std::uint32_t requestFlags, std::int32_t readWrite,
                                            std::int32_t vrUsage, std::int32_t antiAliasing)
{
    return AcquireMatching(width, height, depthFormat, colorFormat, requestFlags, 1, readWrite,
                           vrUsage, antiAliasing);
}

std::int32_t TempRenderTexturePool::AcquireMatching(std::int32_t width, std::int32_t height,
                                                    std::int32_t depthFormat,
                                                    std::int32_t colorFormat,
                                                    std::uint32_t requestFlags,
                                                    std::int32_t volumeDepth,
                                                    std::int32_t readWrite, std::int32_t vrUsage,
                                                    std::int32_t antiAliasing)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.antiAliasing = antiAliasing;
    desc.volumeDepth = volumeDepth;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    desc.dimension = (requestFlags & 1u) ? kCubeDimension : (requestFlags & 32u) ? kArrayDimension : 2;
    desc.samplingMode = 2;
    desc.vrUsage = vrUsage;
    desc.flags = RenderTextureDesc::kPoolRequestHigh | RenderTextureDesc::kPoolRequest;
    if (readWrite != 1)
        desc.flags |= RenderTextureDesc::kSRGB;
    if (requestFlags & 2u)
        desc.flags |= RenderTextureDesc::kScriptRequested;
    if (requestFlags & 4u)
        desc.flags |= RenderTextureDesc::kPassThrough40;
    if (requestFlags & 16u)
        desc.flags |= RenderTextureDesc::kPassThrough10;
    // In place: a copy read wide right after the narrow stores that built it waits for them.
    return AcquireResolving(desc);
}

// Sizes of 0 or less come from the camera being rendered: negative values divide its size.
bool TempRenderTexturePool::ResolveSize(RenderTextureDesc& desc)
{
    if (desc.width >= 1 && desc.height >= 1)
        return true;
    if (desc.dimension == kCubeDimension)
        return false;
    std::int32_t cameraWidth = 0, cameraHeight = 0;
    if (!m_Host.CurrentCameraPixelSize(cameraWidth, cameraHeight))
        return false;
    desc.width = desc.width < 0 ? cameraWidth / -desc.width : cameraWidth;
    desc.height = desc.height < 0 ? cameraHeight / -desc.height : cameraHeight;
    return true;
}

std::int32_t TempRenderTexturePool::AcquireWithDesc(RenderTextureDesc desc)
{
    return AcquireResolving(desc);
}

std::int32_t TempRenderTexturePool::AcquireResolving(RenderTextureDesc& desc)
{
    std::int32_t resolvedFormat = desc.colorFormat;
    if (resolvedFormat == RenderTextureDesc::kDefaultHdrColorFormat)
        resolvedFormat = m_Host.DefaultHdrColorFormat();
    else if (resolvedFormat == RenderTextureDesc::kDefaultColorFormat)
        resolvedFormat = m_Host.DefaultColorFormat();
    if (!m_Host.LinearColorSpace() || resolvedFormat == m_Host.DefaultHdrColorFormat())
        desc.flags &= ~std::uint32_t(RenderTextureDesc::kSRGB);

    if ((desc.width < 1 || desc.height < 1) && !ResolveSize(desc))
        return 0;
    if (desc.dimension == kCubeDimension &&
        (desc.width != desc.height || !IsPowerOfTwo(desc.width)))
        return 0;
    if (desc.antiAliasing != 1 && desc.antiAliasing != 2 && desc.antiAliasing != 4 &&
        desc.antiAliasing != 8)
        return 0;

    for (FreeEntry* entry = m_Sentinel.next; entry != &m_Sentinel; entry = entry->next)
    {
        if (!entry->desc.MatchesForReuse(desc) || !m_Host.TextureExists(entry->instanceId))
            continue;
        const std::int32_t id = entry->instanceId;
        Unlink(entry);
        HandOut(entry);
        m_Host.PrepareForReuse(id, (desc.flags & RenderTextureDesc::kScriptRequested) != 0);
        return id;
    }

    ++m_CreatedCount;
    const basic_string name =
        FormatString("TempBuffer %d %ix%i", m_CreatedCount, desc.width, desc.height);
    const std::int32_t id = m_Host.CreateTexture(
        desc, name.c_str(), (desc.flags & RenderTextureDesc::kScriptRequested) == 0);
    if (id == 0)
        return 0;
    static_assert(sizeof(FreeEntry) == 2 * sizeof(void*) + 8 + sizeof(RenderTextureDesc),
                  "the entry pool's blocks hold exactly one entry");
    auto* entry = static_cast<FreeEntry*>(GetTempTextureEntryPool().Allocate());
    if (entry == nullptr)
    {
        m_Host.DestroyTexture(id); // the block pool logged the failure
        return 0;
    }
    entry->instanceId = id;
    entry->desc = desc;
    HandOut(entry);
    return id;
}

void TempRenderTexturePool::Release(std::int32_t instanceId)
{
    if (instanceId == 0)
        return;
    auto found = FindForRelease(instanceId);
    if (found == m_HandedOut.end() || found->instanceId != instanceId)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer",
                          instanceId);
        return;
    }
    FreeEntry* entry = found->entry;
    m_HandedOut.erase(found);
    entry->lastUseFrame = m_FrameCounter;
    entry->next = &m_Sentinel;
    entry->previous = m_Sentinel.previous;
    m_Sentinel.previous->next = entry;
    m_Sentinel.previous = entry;
    ++m_FreeCount;
}

void TempRenderTexturePool::Unlink(FreeEntry* entry)
{
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    --m_FreeCount;
}

void TempRenderTexturePool::DestroyFreeEntry(FreeEntry* entry)
{
    m_Host.DestroyTexture(entry->instanceId);
    Unlink(entry);
    GetTempTextureEntryPool().Deallocate(entry);
}

void TempRenderTexturePool::GarbageCollect(std::int32_t maximumAge)
{
    ++m_FrameCounter;
    for (FreeEntry* entry = m_Sentinel.next; entry != &m_Sentinel;)
    {
        FreeEntry* next = entry->next;
        const std::int32_t age =
            std::int32_t(std::uint32_t(m_FrameCounter) - std::uint32_t(entry->lastUseFrame));
        if (age > maximumAge || age < 0)
            DestroyFreeEntry(entry);
        entry = next;
    }
}

void TempRenderTexturePool::ReleaseAll()
{
    for (const HandedOut& handedOut : m_HandedOut)
    {
        m_Host.DestroyTexture(handedOut.instanceId);
        GetTempTextureEntryPool().Deallocate(handedOut.entry);
    }
    m_HandedOut.clear();
    while (m_Sentinel.next != &m_Sentinel)
        DestroyFreeEntry(m_Sentinel.next);
}

const RenderTextureDesc* TempRenderTexturePool::HandedOutDesc(std::int32_t instanceId) const
{
    const HandedOut* found = FindHandedOut(instanceId);
    return found == nullptr ? nullptr : &found->entry->desc;
}

void CreateTempRenderTexturePool(TempRenderTextureHost& host)
{
    delete s_Pool;
    s_Pool = new TempRenderTexturePool(host);
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return s_Pool;
}

TempRenderTexturePool* GetTempRenderTexturePoolAlt()
{
    return s_Pool;
}

void DestroyTempRenderTexturePool()
{
    delete s_Pool;
    s_Pool = nullptr;
}
