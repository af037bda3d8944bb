#include "tools/builtin-resources-writer/BuiltinResourcesFile.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tools/serialized-file-writer/JsonSourceParser.h"
#include "tools/serialized-file-writer/MeshSourceGeometry.h"
#include "tools/shader-writer/ShaderAssetFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace
{
struct MeshEntry
{
    std::int64_t pathId = 0;
    std::string name;
    const rapidjson::Value* geometry = nullptr;
};

struct Manifest
{
    rapidjson::Document document;
    std::vector<ShaderAssetEntry> shaders;
    std::vector<MeshEntry> meshes;
};

bool ReadText(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool OnlyMembers(const rapidjson::Value& value, std::set<std::string> allowed,
                 const std::string& where, std::string& error)
{
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        if (allowed.count(member->name.GetString()) == 0)
        {
            error = where + " has an unknown member \"" + member->name.GetString() + "\"";
            return false;
        }
    return true;
}

bool PathIdOf(const rapidjson::Value& entry, const std::string& where,
              std::set<std::int64_t>& taken, std::int64_t& pathId, std::string& error)
{
    const auto found = entry.FindMember("pathID");
    if (found == entry.MemberEnd() || !found->value.IsInt64() || found->value.GetInt64() == 0)
    {
        error = where + " needs a non-zero integer \"pathID\"";
        return false;
    }
    pathId = found->value.GetInt64();
    if (!taken.insert(pathId).second)
    {
        error = where + " repeats path id " + std::to_string(pathId);
        return false;
    }
    return true;
}

bool TextOf(const rapidjson::Value& entry, const char* member, const std::string& where,
            std::string& text, std::string& error)
{
    const auto found = entry.FindMember(member);
    if (found == entry.MemberEnd() || !found->value.IsString() ||
        found->value.GetStringLength() == 0)
    {
        error = where + " needs a text \"" + member + "\"";
        return false;
    }
    text = found->value.GetString();
    return true;
}

const rapidjson::Value* ListOf(const rapidjson::Value& root, const char* member,
                               std::string& error)
{
    static const rapidjson::Value kEmpty(rapidjson::kArrayType);
    const auto found = root.FindMember(member);
    if (found == root.MemberEnd())
        return &kEmpty;
    if (!found->value.IsArray())
    {
        error = std::string("\"") + member + "\" must be a list";
        return nullptr;
    }
    return &found->value;
}

bool ReadManifest(const std::string& path, Manifest& manifest, std::string& error)
{
    std::string text;
    if (!ReadText(path.c_str(), text))
    {
        error = "cannot read the manifest";
        return false;
    }
    if (!ParseJsonSource(text, manifest.document, error))
        return false;
    const rapidjson::Value& root = manifest.document;
    if (!root.IsObject())
    {
        error = "the manifest must be an object";
        return false;
    }
    if (!OnlyMembers(root, {"shaders", "meshes"}, "the manifest", error))
        return false;
    const rapidjson::Value* shaders = ListOf(root, "shaders", error);
    const rapidjson::Value* meshes = shaders != nullptr ? ListOf(root, "meshes", error) : nullptr;
    if (meshes == nullptr)
        return false;
    std::set<std::int64_t> taken;
    const std::string folder = FolderOf(path);
    for (rapidjson::SizeType i = 0; i < shaders->Size(); ++i)
    {
        const std::string where = "shader " + std::to_string(i + 1);
        const rapidjson::Value& entry = (*shaders)[i];
        ShaderAssetEntry shader;
        std::string source;
        if (!entry.IsObject() || !OnlyMembers(entry, {"pathID", "source"}, where, error) ||
            !PathIdOf(entry, where, taken, shader.pathId, error) ||
            !TextOf(entry, "source", where, source, error))
            return error.empty() ? (error = where + " must be an object", false) : false;
        shader.sourcePath = (std::filesystem::path(folder) / source).string();
        manifest.shaders.push_back(shader);
    }
    for (rapidjson::SizeType i = 0; i < meshes->Size(); ++i)
    {
        const std::string where = "mesh " + std::to_string(i + 1);
        const rapidjson::Value& entry = (*meshes)[i];
        MeshEntry mesh;
        if (!entry.IsObject() || !OnlyMembers(entry, {"pathID", "name", "mesh"}, where, error) ||
            !PathIdOf(entry, where, taken, mesh.pathId, error) ||
            !TextOf(entry, "name", where, mesh.name, error))
            return error.empty() ? (error = where + " must be an object", false) : false;
        const auto geometry = entry.FindMember("mesh");
        if (geometry == entry.MemberEnd())
        {
            error = where + " needs a \"mesh\"";
            return false;
        }
        mesh.geometry = &geometry->value;
        manifest.meshes.push_back(mesh);
    }
    return true;
}

bool AddMeshes(const std::vector<MeshEntry>& meshes, SerializedFileWriter& writer,
               const char* outputPath, std::vector<Object*>& made, std::string& error)
{
    PersistentManager& manager = GetPersistentManager();
    for (std::size_t i = 0; i < meshes.size(); ++i)
    {
        Object* object =
            ProduceObject(Mesh::s_TypeRecord, manager.InstanceIdOfFileObject(outputPath, meshes[i].pathId),
                          kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            error = "mesh " + std::to_string(i + 1) + ": the Mesh class could not make an object";
            return false;
        }
        made.push_back(object);
        auto& mesh = static_cast<Mesh&>(*object);
        mesh.SetName(meshes[i].name.c_str());
        if (!FillMeshGeometry(mesh, *meshes[i].geometry, error))
        {
            error = "mesh " + std::to_string(i + 1) + " (\"" + meshes[i].name + "\"): " + error;
            return false;
        }
        writer.AddObject(mesh);
    }
    return true;
}
} // namespace

bool WriteBuiltinResourcesFile(const char* manifestPath, const char* outputPath, std::string& error)
{
    Manifest manifest;
    if (!ReadManifest(manifestPath, manifest, error))
    {
        error = std::string(manifestPath) + ": " + error;
        return false;
    }
    const FurtherFileObjects meshes = [&manifest](SerializedFileWriter& writer, const char* output,
                                                  std::vector<Object*>& made, std::string& failure) {
        return AddMeshes(manifest.meshes, writer, output, made, failure);
    };
    if (WriteShaderAssetFile(manifest.shaders, outputPath, error, meshes))
        return true;
    error = std::string(manifestPath) + ": " + error;
    return false;
}
