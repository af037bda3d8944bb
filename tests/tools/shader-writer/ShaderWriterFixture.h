#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/Runtime/Shaders/ShaderDrawFixture.h"
#include "tools/shader-writer/ShaderAssetFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace shaderwriterfixture
{
using Pixel = std::array<int, 4>;
inline const std::filesystem::path kData = std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data";

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample sources in the order the content script gives them to the writer.
inline std::vector<std::string> SampleSources()
{
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(kData / "sources/shaders"))
        if (entry.path().extension() == ".json")
            sources.push_back(entry.path().string());
    std::sort(sources.begin(), sources.end());
    return sources;
}

// Reads the object of that path id in a written file into `object`; false (with a failure)
// when the file does not hold it.
inline bool ReadWrittenObject(const std::string& path, std::int64_t pathId, Object& object)
{
    const std::string text = FileText(path);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto* file = new SerializedFile(kMemSerialization);
    EXPECT_EQ(file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0),
              kSerializedFileLoaded);
    const bool held = file->HasObject(pathId);
    EXPECT_TRUE(held) << path << " has no object " << pathId;
    if (held)
        file->ReadObject(pathId, 0, false, nullptr, nullptr, object);
    file->Release();
    return held;
}

// The shader of that path id in a written file, loaded (with the current device's part of its
// program blob) and, when asked, built; it is listed in `read` for deletion.
inline Shader& LoadWrittenShader(const std::string& path, std::int64_t pathId,
                                 std::vector<Object*>& read, bool build = true)
{
    auto* shader = static_cast<Shader*>(
        ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    read.push_back(shader);
    ReadWrittenObject(path, pathId, *shader);
    if (build)
    {
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
    }
    return *shader;
}

// The path id of a sample shader in the sample file, by its source's file stem.
inline std::int64_t SampleIndex(const char* stem)
{
    const std::vector<std::string> sources = SampleSources();
    const auto found = std::find_if(sources.begin(), sources.end(), [&](const std::string& s)
                                    { return std::filesystem::path(s).stem() == stem; });
    return static_cast<std::int64_t>(found - sources.begin()) + 1;
}
} // namespace shaderwriterfixture

using namespace ShaderDrawing;
using namespace shaderwriterfixture;

// Writes shader files into a temporary folder and loads their shaders on the GL ES device.
class ShaderWriterTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        ShaderKeywordRegistry::Initialize();
        UseTextures();
    }

    void TearDown() override
    {
        for (Object* object : m_Read)
            DeleteObjectAndFree(object);
        m_Read.clear();
        ShaderDrawTest::TearDown();
    }

    std::string Write(const std::vector<std::string>& sources)
    {
        std::string error;
        WriteShaderAssetFile(sources, (m_Folder.Path() + "/out").c_str(), error);
        return error;
    }

    std::string WriteSource(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Folder.Path() + "/" + name) << text;
        return m_Folder.Path() + "/" + name;
    }

    Shader& Load(const std::string& path, std::int64_t pathId)
    {
        return LoadWrittenShader(path, pathId, m_Read);
    }

    // Draws the full-screen quad in clip space, facing the way the engine's front faces do
    // (the sample shaders cull back faces).
    Pixel DrawMaterial(Material& material)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StoreWorldMatrix(identity);
        m_Device->StoreViewMatrix(identity);
        m_Device->StoreProjectionMatrix(identity);
        ClearIf(true);
        PassContext context;
        EXPECT_NE(material.SetPass(0, context, 0, 0), -1);
        return DrawQuad(true);
    }

    TemporaryFolder m_Folder;
    std::vector<Object*> m_Read;
};
