#include "Runtime/Textures/Procedural/SubstanceCache.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/Hash128.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"

#include <lz4.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace
{
constexpr std::uint64_t kMaxCompressedInput = 0x7ffffffeu;
// An LZ4 block never expands by more than this: a larger stated size is a damaged header, and
// is refused before anything is allocated for it.
constexpr std::uint64_t kMaxExpansion = 255;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A temporary buffer with the temporary label, freed on every path.
struct TempBuffer
{
    void* data = nullptr;
    explicit TempBuffer(std::size_t size) : data(VELTA_MALLOC_ALIGNED(kMemTempAlloc, size, 16)) {}
    ~TempBuffer()
    {
        if (data != nullptr)
            VELTA_FREE(kMemTempAlloc, data);
    }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
};

void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
           (std::uint32_t(at[3]) << 24);
}

std::uint64_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : std::uint64_t(size);
}

void DeletePath(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

std::string FilePathOf(const std::string& folder, const SubstanceOutputDesc& output)
{
    return folder + "/" + std::to_string(output.PackageUID()) + ".cache";
}

// The folder of the copy's hash in the cache, created when absent; empty without a cache root.
std::string FolderOf(AssetCache& cache, const SubstanceMaterialData& copy)
{
    const basic_string folder =
        cache.FolderPath(SubstanceCache::FolderName(copy.hash).c_str(), true);
    return folder.c_str();
}

std::vector<std::string> ReadIndex(const std::string& folder)
{
    std::vector<basic_string> names;
    std::vector<std::string> list;
    if (ReadEntryInfo(folder.c_str(), nullptr, &names))
        for (const basic_string& name : names)
            list.emplace_back(name.c_str());
    return list;
}

void WriteIndex(const std::string& folder, const std::vector<std::string>& list)
{
    std::vector<basic_string> names;
    for (const std::string& path : list)
        names.emplace_back(path.c_str());
    WriteEntryInfo(folder.c_str(), names, CacheTimeNow());
}

void RemoveFirst(std::vector<std::string>& list, const std::string& path)
{
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end())
        list.erase(found);
}

int FullChainLength(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

const SubstanceOutputDesc* FirstOutputOf(const SubstanceMaterialData& copy, std::int32_t textureId)
{
    for (const SubstanceOutputDesc& output : copy.outputs)
        if (output.textureId == textureId)
            return &output;
    return nullptr;
}

// The bytes of all levels of an output as its own size, format and mip count give them.
std::int64_t ImageBytesOf(const SubstanceOutputTexture& output)
{
    const int mips =
        output.mipCount != 0 ? output.mipCount : FullChainLength(output.width, output.height);
    return TextureFormatImageSizeMips(output.width, output.height,
                                      TextureFormat(EngineFormatOfKitFormat(output.formatCode, false)),
                                      mips);
}

// The header and pixels of the file into the entry; the entry exists once the header was read.
// The pixel bytes must be exactly what the header's size, format and mips need, so that the
// upload never reads past them.
bool DecodeFile(std::FILE* file, std::uint64_t fileSize, SubstanceOutputTexture& entry)
{
    std::uint8_t header[SubstanceCache::kHeaderSize];
    if (std::fread(header, 1, sizeof(header), file) != sizeof(header))
        return false;
    entry.width = std::uint16_t(header[4] | (header[5] << 8));
    entry.height = std::uint16_t(header[6] | (header[7] << 8));
    entry.formatCode = header[8];
    entry.channelOrder = header[9];
    entry.mipCount = header[10];
    const std::uint32_t compressed = GetU32(header + 12);
    const std::uint32_t uncompressed = GetU32(header + 16);
    if (GetU32(header) != SubstanceCache::kMagic ||
        fileSize != std::uint64_t(compressed) + SubstanceCache::kHeaderSize || compressed == 0 ||
        uncompressed == 0 || compressed > std::uint32_t(LZ4_compressBound(LZ4_MAX_INPUT_SIZE)) ||
        uncompressed > 0x7fffffffu || std::uint64_t(uncompressed) > kMaxExpansion * compressed ||
        std::int64_t(uncompressed) != ImageBytesOf(entry))
        return false;
    TempBuffer block{compressed};
    if (block.data == nullptr || std::fread(block.data, 1, compressed, file) != compressed)
        return false;
    void* pixels = SubstanceKitAllocate(uncompressed);
    if (pixels == nullptr)
        return false;
    const int written = LZ4_decompress_safe(static_cast<const char*>(block.data),
                                            static_cast<char*>(pixels), int(compressed),
                                            int(std::min<std::uint32_t>(uncompressed, 0x7fffffffu)));
    if (written < 0 || std::uint32_t(written) != uncompressed)
    {
        SubstanceKitFree(pixels);
        return false;
    }
    SubstanceKitFree(entry.pixels);
    entry.pixels = pixels;
    return true;
}
} // namespace

std::string SubstanceCache::FolderName(const Hash128& hash)
{
    std::string name;
    for (std::uint8_t byte : hash.bytes)
        name += std::to_string(unsigned(byte));
    return name;
}

bool SubstanceCache::ReadFile(const std::string& path, const SubstanceOutputDesc& descriptor,
                              SubstanceOutputMap& outputs)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
        return false;
    return DecodeFile(file.get(), FileSize(path), outputs[descriptor.textureId]);
}

bool SubstanceCache::Read(AssetCache& cache, const SubstanceMaterialData& copy,
                          SubstanceOutputMap& outputs, SubstanceUIDSet& found)
{
    if (!IsCachedLoadingBehavior(copy.loadingBehavior) || copy.HasFlag(kSubstanceInputsModified))
        return false;
    const std::string folder = FolderOf(cache, copy);
    if (folder.empty())
        return false;
    std::vector<std::string> list = ReadIndex(folder);
    if (list.empty())
        return false;
    bool ok = true;
    for (const SubstanceOutputDesc& output : copy.outputs)
    {
        if (output.textureId == 0)
            continue;
        const std::string path = FilePathOf(folder, output);
        if (ReadFile(path, output, outputs))
        {
            found.insert(output.PackageUID());
            continue;
        }
        DeletePath(path);
        RemoveFirst(list, path);
        ok = false;
    }
    if (list.empty())
    {
        DeletePath(folder);
        return false;
    }
    WriteIndex(folder, list);
    cache.UpdateEntryTime(folder.c_str(), CacheTimeNow());
    return ok;
}

bool SubstanceCache::WriteFile(AssetCache& cache, const std::string& path,
                               const SubstanceOutputDesc& descriptor,
                               const SubstanceOutputTexture& output)
{
    if (std::filesystem::exists(path) && (descriptor.uploadState == kSubstanceUploadBaked ||
                                          descriptor.uploadState == kSubstanceUploadGenerated))
        return true;
    // Sized by the output's own format: the kit may hand over another format than the one
    // the descriptor asked for, and the pixels hold what the output says.
    const std::int64_t size = ImageBytesOf(output);
    File file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr)
        return false;
    if (size <= 0 || std::uint64_t(size) > kMaxCompressedInput || output.pixels == nullptr)
    {
        ErrorString("LZ4 compression failure during cache data compression");
        return false;
    }
    const int bound = LZ4_compressBound(int(size));
    TempBuffer block{std::size_t(bound)};
    if (block.data == nullptr)
    {
        ErrorString(FormatString("Could not allocate %d bytes for cache data compression", bound).c_str());
        return false;
    }
    const int compressed = LZ4_compress_default(static_cast<const char*>(output.pixels),
                                                static_cast<char*>(block.data), int(size), bound);
    if (compressed <= 0)
    {
        ErrorString("LZ4 compression failure during cache data compression");
        return false;
    }
    if (!cache.FreeSpace(std::uint64_t(compressed) + kHeaderSize))
        return false;
    std::uint8_t header[kHeaderSize] = {};
    PutU32(header, kMagic);
    header[4] = std::uint8_t(output.width);
    header[5] = std::uint8_t(output.width >> 8);
    header[6] = std::uint8_t(output.height);
    header[7] = std::uint8_t(output.height >> 8);
    header[8] = output.formatCode;
    header[9] = output.channelOrder;
    header[10] = output.mipCount;
    PutU32(header + 12, std::uint32_t(compressed));
    PutU32(header + 16, std::uint32_t(size));
    if (std::fwrite(header, 1, kHeaderSize, file.get()) != kHeaderSize ||
        std::fwrite(block.data, 1, std::size_t(compressed), file.get()) != std::size_t(compressed) ||
        std::fflush(file.get()) != 0)
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    // Device backups do not exist on this platform: nothing to exclude the file from.
    return true;
}

void SubstanceCache::Write(AssetCache& cache, SubstanceMaterialData& copy,
                           const SubstanceOutputMap& computed, const SubstanceUIDSet& found)
{
    if (!IsCachedLoadingBehavior(copy.loadingBehavior) || copy.HasFlag(kSubstanceCacheWritten) ||
        copy.HasFlag(kSubstanceInputsModified))
        return;
    const std::string folder = FolderOf(cache, copy);
    if (folder.empty())
        return;
    std::vector<std::string> list = ReadIndex(folder);
    for (const auto& [textureId, output] : computed)
    {
        const SubstanceOutputDesc* descriptor = FirstOutputOf(copy, textureId);
        if (descriptor == nullptr || found.count(descriptor->PackageUID()) != 0)
            continue;
        const std::string path = FilePathOf(folder, *descriptor);
        if (!WriteFile(cache, path, *descriptor, output))
        {
            DeletePath(path);
            RemoveFirst(list, path);
        }
        else if (std::find(list.begin(), list.end(), path) == list.end())
        {
            list.push_back(path);
        }
    }
    if (list.empty())
    {
        DeletePath(folder);
        return;
    }
    std::uint64_t bytes = 0;
    for (const std::string& path : list)
        bytes += FileSize(path);
    cache.AddEntry(folder.c_str(), bytes);
    WriteIndex(folder, list);
    copy.flags |= kSubstanceCacheWritten;
}
