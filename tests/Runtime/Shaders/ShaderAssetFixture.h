#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Shaders/SerializedShaderTestHelpers.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <vector>

// The stored fields after the parsed form of a freshly written shader: five empty blob
// lists, no dependencies, the baked flag and its padding.
inline constexpr std::size_t kWrittenTailSize = 5 * 4 + 4 + 4;

struct BlobPart
{
    std::uint32_t platform;
    ByteVector decompressed;
    // Announced instead of the true length when not 0.
    std::uint32_t announcedLength = 0;
};

inline ByteVector Compress(const ByteVector& bytes)
{
    ByteVector out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(bytes.data()),
                                          reinterpret_cast<char*>(out.data()),
                                          static_cast<int>(bytes.size()),
                                          static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(size));
    return out;
}

class ShaderAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As at start-up: built-in names ("white", "_Time"...) take their tagged ids.
        BuiltinShaderParamNames::Create();
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterShaderClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }

    Shader* Make()
    {
        Object* object =
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<Shader*>(object);
    }

    // A stored shader named "Fixture" with the parsed form (empty when null) and the given
    // blob parts; each part is one LZ4 block.
    ByteVector AssetBytes(const std::vector<BlobPart>& parts, const SerializedShader* parsed = nullptr)
    {
        Shader* named = Make();
        named->NamedObject::SetName("Fixture");
        if (parsed != nullptr)
            *named->GetParsedForm() = *parsed;
        const ByteVector written = ToByteVector(WriteObjectBytes(*named));
        ByteVector bytes(written.begin(), written.end() - kWrittenTailSize);
        std::vector<ByteVector> compressed;
        for (const BlobPart& part : parts)
            compressed.push_back(Compress(part.decompressed));
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        for (const BlobPart& part : parts)
            AppendWord(bytes, part.platform);
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        std::uint32_t offset = 0;
        for (const ByteVector& block : compressed)
        {
            AppendWord(bytes, offset);
            offset += static_cast<std::uint32_t>(block.size());
        }
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        for (const ByteVector& block : compressed)
            AppendWord(bytes, static_cast<std::uint32_t>(block.size()));
        AppendWord(bytes, static_cast<std::uint32_t>(parts.size()));
        for (const BlobPart& part : parts)
            AppendWord(bytes, part.announcedLength != 0
                                  ? part.announcedLength
                                  : static_cast<std::uint32_t>(part.decompressed.size()));
        AppendWord(bytes, offset);
        for (const ByteVector& block : compressed)
            bytes.insert(bytes.end(), block.begin(), block.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        AppendWord(bytes, 0); // dependencies
        AppendWord(bytes, 0); // not baked
        return bytes;
    }

    std::vector<Object*> m_Objects;
};

// A decompressed part of one entry, at offset 12, of the given bytes.
inline ByteVector PartOfOneEntry(const ByteVector& entry)
{
    ByteVector part;
    AppendWord(part, 1);
    AppendWord(part, 12);
    AppendWord(part, static_cast<std::uint32_t>(entry.size()));
    part.insert(part.end(), entry.begin(), entry.end());
    return part;
}
