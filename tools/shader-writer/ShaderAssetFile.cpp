#include "tools/shader-writer/ShaderAssetFile.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tools/serialized-file-writer/AtomicFileOutput.h"
#include "tools/shader-writer/ShaderSource.h"

#include <lz4.h>

#include <cstring>
#include <memory>

namespace
{
// What the shader's own write leaves after its stored form: the five empty blob lists, the
// dependency count and the baked flag with its padding.
constexpr std::size_t kWrittenTailSize = 5 * 4 + 4 + 4;

using Bytes = dynamic_array<std::uint8_t>;

void AppendWord(Bytes& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.PushBack(static_cast<std::uint8_t>(word >> shift));
}

void AppendPadded(Bytes& bytes, const void* data, std::size_t size)
{
    AppendWord(bytes, static_cast<std::uint32_t>(size));
    const std::size_t at = bytes.size();
    bytes.Resize(at + ((size + 3) & ~std::size_t(3)));
    std::memset(bytes.data() + at, 0, bytes.size() - at);
    if (size != 0)
        std::memcpy(bytes.data() + at, data, size);
}

void AppendText(Bytes& bytes, const std::string& text)
{
    AppendPadded(bytes, text.data(), text.size());
}

// One variant's compiled sub-program: its type, keywords, code, and the parameter groups and
// bindings it lists (none for GLSL, whose device reads them from the program itself).
Bytes SubProgramEntry(const ShaderSourceVariant& variant, std::int32_t programType)
{
    Bytes entry(kMemTempAlloc);
    AppendWord(entry, kSubProgramBlobMagic);
    AppendWord(entry, static_cast<std::uint32_t>(programType));
    for (int i = 0; i < 4; ++i)
        AppendWord(entry, 0);
    AppendWord(entry, static_cast<std::uint32_t>(variant.keywords.size()));
    for (const std::string& keyword : variant.keywords)
        AppendText(entry, keyword);
    AppendText(entry, variant.text);
    AppendWord(entry, 0); // source map
    AppendWord(entry, 0); // channels
    const std::vector<ShaderSourceGroup> onlyGlobals(1);
    const std::vector<ShaderSourceGroup>& groups = variant.groups.empty() ? onlyGlobals : variant.groups;
    AppendWord(entry, static_cast<std::uint32_t>(groups.size()));
    for (const ShaderSourceGroup& group : groups)
    {
        AppendText(entry, group.name);
        AppendWord(entry, group.size);
        AppendWord(entry, static_cast<std::uint32_t>(group.parameters.size()));
        for (const ShaderSourceParameter& parameter : group.parameters)
        {
            AppendText(entry, parameter.name);
            for (std::uint32_t word : {parameter.type, parameter.rows, parameter.columns,
                                       parameter.isMatrix, parameter.arraySize, parameter.index})
                AppendWord(entry, word);
        }
    }
    AppendWord(entry, static_cast<std::uint32_t>(variant.bindings.size()));
    for (const ShaderSourceBinding& binding : variant.bindings)
    {
        AppendText(entry, binding.name);
        AppendWord(entry, binding.kind);
        AppendWord(entry, binding.index);
        AppendWord(entry, binding.extra);
    }
    return entry;
}

// One platform's decompressed part: the entry table, then the entries.
Bytes BlobPart(const ShaderSourcePlatform& platform)
{
    std::vector<Bytes> entries;
    for (const ShaderSourceVariant& variant : platform.variants)
        entries.push_back(
            SubProgramEntry(variant, variant.programType != 0 ? variant.programType : platform.programType));
    Bytes part(kMemTempAlloc);
    AppendWord(part, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(entries.size());
    for (const Bytes& entry : entries)
    {
        AppendWord(part, offset);
        AppendWord(part, static_cast<std::uint32_t>(entry.size()));
        offset += static_cast<std::uint32_t>(entry.size());
    }
    for (const Bytes& entry : entries)
        for (std::uint8_t byte : entry)
            part.PushBack(byte);
    return part;
}

// A shader's program blob: one LZ4 block per platform, one after the other.
struct ProgramBlob
{
    std::vector<std::uint32_t> platforms, offsets, compressedLengths, decompressedLengths;
    Bytes blocks{kMemTempAlloc};
};

ProgramBlob CompressedBlob(const ShaderSource& source)
{
    ProgramBlob blob;
    for (const ShaderSourcePlatform& platform : source.platforms)
    {
        const Bytes part = BlobPart(platform);
        const std::size_t at = blob.blocks.size();
        blob.blocks.Resize(at + static_cast<std::size_t>(
                                    LZ4_compressBound(static_cast<int>(part.size()))));
        const int compressed = LZ4_compress_default(
            reinterpret_cast<const char*>(part.data()),
            reinterpret_cast<char*>(blob.blocks.data() + at), static_cast<int>(part.size()),
            static_cast<int>(blob.blocks.size() - at));
        blob.blocks.Resize(at + static_cast<std::size_t>(compressed));
        blob.platforms.push_back(platform.platform);
        blob.offsets.push_back(static_cast<std::uint32_t>(at));
        blob.compressedLengths.push_back(static_cast<std::uint32_t>(compressed));
        blob.decompressedLengths.push_back(static_cast<std::uint32_t>(part.size()));
    }
    return blob;
}

// Completes a shader's written bytes with its program blob.
void AppendProgramBlob(Object&, Bytes& bytes, void* user)
{
    const ProgramBlob& blob = *static_cast<const ProgramBlob*>(user);
    bytes.Resize(bytes.size() - kWrittenTailSize);
    for (const std::vector<std::uint32_t>* list :
         {&blob.platforms, &blob.offsets, &blob.compressedLengths, &blob.decompressedLengths})
    {
        AppendWord(bytes, static_cast<std::uint32_t>(list->size()));
        for (std::uint32_t word : *list)
            AppendWord(bytes, word);
    }
    AppendPadded(bytes, blob.blocks.data(), blob.blocks.size());
    AppendWord(bytes, 0); // dependencies
    AppendWord(bytes, 0); // not baked
}
} // namespace

bool WriteShaderAssetFile(const std::vector<std::string>& sourcePaths, const char* outputPath,
                          std::string& error)
{
    std::vector<ShaderAssetEntry> shaders;
    for (std::size_t i = 0; i < sourcePaths.size(); ++i)
        shaders.push_back({sourcePaths[i], static_cast<std::int64_t>(i + 1)});
    return WriteShaderAssetFile(shaders, outputPath, error, {});
}

bool WriteShaderAssetFile(const std::vector<ShaderAssetEntry>& shaders, const char* outputPath,
                          std::string& error, const FurtherFileObjects& further)
{
    std::vector<ShaderSource> sources(shaders.size());
    for (std::size_t i = 0; i < shaders.size(); ++i)
        if (!ReadShaderSource(shaders[i].sourcePath, sources[i], error))
            return false;
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t fileIndex = manager.InsertFileIndex(outputPath);
    SerializedFileWriter writer(fileIndex);
    std::vector<ProgramBlob> blobs;
    blobs.reserve(sources.size());
    std::vector<Object*> made;
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        auto* shader = static_cast<Shader*>(
            ProduceObject(Shader::s_TypeRecord,
                          manager.InstanceIdOfFileObject(outputPath, shaders[i].pathId),
                          kMemBaseObject, kCreateObjectDefault));
        made.push_back(shader);
        shader->NamedObject::SetName(sources[i].parsed.m_Name.c_str());
        *shader->GetParsedForm() = sources[i].parsed;
        blobs.push_back(CompressedBlob(sources[i]));
        writer.AddObject(*shader, &AppendProgramBlob, &blobs.back());
    }
    bool added = !further || further(writer, outputPath, made, error);
    dynamic_array<std::uint8_t> file(kMemTempAlloc);
    if (added)
        writer.Write(file);
    for (Object* object : made)
        DeleteObjectAndFree(object);
    return added && WriteFileAtomically(outputPath, file.data(), file.size(), error);
}
