#include "Runtime/Textures/Procedural/SubstancePackageFuzzInput.h"

#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Textures/Procedural/SubstanceCache.h"
#include "Runtime/Textures/Procedural/SubstanceOutputDesc.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Result = SubstancePackageFuzzResult;

enum Reader : std::uint8_t
{
    kOnePackage = 0,
    kTwoPackages = 1,
    kLinkedBlock = 2,
    kCacheFile = 3,
};
constexpr std::uint8_t kMipmapsBit = 4;
constexpr std::uint8_t kConstantBit = 8;
constexpr std::size_t kPackageHeader = 6;
constexpr std::size_t kRecordBytes = 8;
// Outputs are computed while their pixels stay under this, so that each input runs quickly.
constexpr std::size_t kComputeBytes = std::size_t(4) << 20;

struct Bytes
{
    const std::uint8_t* data;
    std::size_t size;
};

std::uint32_t U32At(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
           (std::uint32_t(at[3]) << 24);
}

Result Refused()
{
    return SubstanceKitLastError()[0] != '\0' ? Result::kRefused : Result::kBrokenPromise;
}

void* FuzzMalloc(std::size_t size, std::size_t)
{
    return std::malloc(size);
}

void FuzzFree(void* pointer)
{
    std::free(pointer);
}

// Renames of a package's UIDs as the linker reports them.
using Renames = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

void* RecordRename(void* userData, int kind, std::uint32_t oldUID, std::uint32_t newUID)
{
    if (kind == 0)
        static_cast<Renames*>(userData)->emplace_back(oldUID, newUID);
    return userData;
}

std::uint32_t Renamed(const Renames& renames, std::uint32_t uid)
{
    for (const auto& [from, to] : renames)
        if (from == uid)
            return to;
    return uid;
}

class FuzzLinker
{
public:
    FuzzLinker()
    {
        SubstanceKitLinkerContextInit(&m_Context, 0x10001, 27);
        SubstanceKitLinkerContextSetCallback(m_Context, kSubstanceKitLinkerCallbackUIDCollision,
                                             reinterpret_cast<void*>(&RecordRename), &m_Renames);
        SubstanceKitLinkerHandleInit(&m_Handle, m_Context);
    }
    ~FuzzLinker()
    {
        SubstanceKitLinkerHandleRelease(m_Handle);
        SubstanceKitLinkerContextRelease(m_Context);
    }
    FuzzLinker(const FuzzLinker&) = delete;
    FuzzLinker& operator=(const FuzzLinker&) = delete;

    // Pushes a package; its computed nodes (UIDs as renamed) join the nodes to shuffle.
    bool Push(Bytes package, bool constantFirstInput)
    {
        m_Renames.clear();
        if (SubstanceKitLinkerHandlePushAssemblyMemory(m_Handle, package.data, package.size) != 0)
            return false;
        const std::size_t inputs = package.data[4];
        const std::size_t outputs = package.data[5];
        for (std::size_t i = 0; i < outputs; ++i)
            m_Nodes.push_back(Renamed(
                m_Renames, U32At(package.data + kPackageHeader + kRecordBytes * (inputs + i))));
        if (constantFirstInput && inputs != 0)
        {
            const std::int32_t values[4] = {2, 3, 1, 0};
            SubstanceKitLinkerHandleSetConstantInput(m_Handle, U32At(package.data + kPackageHeader),
                                                     values);
        }
        return true;
    }

    // Shuffles and selects every node, then links.
    bool Link(bool mipmaps, std::vector<std::uint8_t>& block)
    {
        SubstanceKitLinkerHandleSelectOutputs(m_Handle, kSubstanceKitSelectUnselectAll, 0);
        for (std::uint32_t node : m_Nodes)
        {
            SubstanceKitChannelRecord record{};
            for (std::uint32_t c = 0; c < 4; ++c)
                record.channels[c] = {node, 3 - c, 0.25f, 0.75f};
            record.levels = node & 1;
            std::uint32_t shuffled = 0;
            if (SubstanceKitLinkerHandleShuffleOutput(m_Handle, &shuffled, 0, mipmaps ? 1 : 0, 2,
                                                      &record) != 0 ||
                SubstanceKitLinkerHandleSelectOutputs(m_Handle, kSubstanceKitSelectSelect, node) != 0)
                return false;
        }
        const void* linked = nullptr;
        std::size_t size = 0;
        if (SubstanceKitLinkerHandleLink(m_Handle, &linked, &size) != 0)
            return false;
        block.assign(static_cast<const std::uint8_t*>(linked),
                     static_cast<const std::uint8_t*>(linked) + size);
        return true;
    }

private:
    SubstanceKitLinkerContext* m_Context = nullptr;
    SubstanceKitLinkerHandle* m_Handle = nullptr;
    Renames m_Renames;
    std::vector<std::uint32_t> m_Nodes;
};

// Requests the outputs that fit the compute limit, computes them and checks what comes back.
Result ComputeAll(SubstanceKitHandle* handle)
{
    std::vector<SubstanceKitOutputDescription> requested;
    std::size_t bytes = 0;
    SubstanceKitOutputDescription description{};
    for (unsigned i = 0; SubstanceKitHandleOutputDescription(handle, i, &description) == 0; ++i)
    {
        bytes += std::size_t(description.width) * description.height * 8;
        if (bytes > kComputeBytes)
            break;
        if (SubstanceKitHandlePushOutputs(handle, kSubstanceKitOutputsByUID, &description.uid, 1, 0) != 0)
            return Result::kBrokenPromise;
        requested.push_back(description);
    }
    if (SubstanceKitHandleCompute(handle, 0) != 0)
        return Refused();
    Result result = Result::kAccepted;
    for (const SubstanceKitOutputDescription& output : requested)
    {
        SubstanceKitTexture texture{};
        if (SubstanceKitHandleRetrieveOutputs(handle, kSubstanceKitRetrieveByUID, output.uid, 1, &texture) != 0)
            return Result::kBrokenPromise;
        if (texture.pixels == nullptr || texture.width != output.width || texture.height != output.height)
            result = Result::kBrokenPromise;
        std::free(texture.pixels);
    }
    SubstanceKitHandleFlush(handle);
    return result;
}

Result ComputeBlock(const std::vector<std::uint8_t>& block, bool linkerMade)
{
    SubstanceKitContext* context = nullptr;
    SubstanceKitContextInit(&context, nullptr, 0x10004, 0);
    SubstanceKitContextSetCallback(context, kSubstanceKitCallbackMalloc, reinterpret_cast<void*>(&FuzzMalloc));
    SubstanceKitContextSetCallback(context, kSubstanceKitCallbackFree, reinterpret_cast<void*>(&FuzzFree));
    SubstanceKitHandle* handle = nullptr;
    Result result = Result::kRefused;
    if (SubstanceKitHandleInit(&handle, context, block.data(), block.size(), nullptr) != 0)
        result = linkerMade ? Result::kBrokenPromise : Refused();
    else
        result = ComputeAll(handle);
    SubstanceKitHandleRelease(handle);
    SubstanceKitContextRelease(context);
    return result;
}

Result LinkPackages(const std::vector<Bytes>& packages, std::uint8_t options)
{
    FuzzLinker linker;
    for (const Bytes& package : packages)
        if (!linker.Push(package, (options & kConstantBit) != 0))
            return Refused();
    std::vector<std::uint8_t> block;
    if (!linker.Link((options & kMipmapsBit) != 0, block))
        return Result::kBrokenPromise;
    return ComputeBlock(block, true);
}

Result LinkTwoPackages(Bytes rest, std::uint8_t options)
{
    if (rest.size < 2)
        return Result::kRefused;
    const std::size_t first = std::min<std::size_t>(rest.data[0] | (rest.data[1] << 8), rest.size - 2);
    return LinkPackages({{rest.data + 2, first}, {rest.data + 2 + first, rest.size - 2 - first}}, options);
}

// The cache file is read from an anonymous memory file through its /proc path, as the cache
// reads files from disk.
Result ReadCacheFile(Bytes file)
{
    static const int fd = memfd_create("substance-cache", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, file.data, file.size, 0) != static_cast<ssize_t>(file.size))
        return Result::kBrokenPromise;
    SubstanceOutputDesc descriptor;
    descriptor.textureId = 1;
    descriptor.uidPair = (std::uint64_t(7) << 32) | 8;
    SubstanceOutputMap outputs;
    const bool read = SubstanceCache::ReadFile("/proc/self/fd/" + std::to_string(fd), descriptor, outputs);
    Result result = Result::kRefused;
    if (read)
        result = outputs[1].pixels != nullptr ? Result::kAccepted : Result::kBrokenPromise;
    for (auto& [textureId, output] : outputs)
        SubstanceKitFree(output.pixels);
    return result;
}
} // namespace

SubstancePackageFuzzResult ReadSubstancePackageFuzzInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return Result::kRefused;
    const std::uint8_t options = data[0];
    const Bytes rest{data + 1, size - 1};
    switch (options & 3)
    {
    case kOnePackage: return LinkPackages({rest}, options);
    case kTwoPackages: return LinkTwoPackages(rest, options);
    case kLinkedBlock: return ComputeBlock(std::vector<std::uint8_t>(rest.data, rest.data + rest.size), false);
    default: return ReadCacheFile(rest);
    }
}
