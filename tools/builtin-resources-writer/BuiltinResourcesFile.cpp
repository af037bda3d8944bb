#include "tools/builtin-resources-writer/BuiltinResourcesFile.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "tools/serialized-file-writer/JsonSourceParser.h"
#include "tools/serialized-file-writer/MeshSourceGeometry.h"
#include "tools/serialized-file-writer/SerializedFileSource.h"
#include "tools/serialized-file-writer/WriterScriptRuntime.h"
#include "tools/shader-writer/ShaderAssetFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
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

// A dynamic font over a font file, with its glyph texture and its material.
struct FontEntry
{
    std::int64_t pathId = 0;
    std::string name;
    std::string filePath;
    std::int32_t fontSize = 16;
    std::int64_t shader = 0;
    std::int64_t material = 0;
    std::int64_t texture = 0;
};

struct Manifest
{
    rapidjson::Document document;
    std::vector<ShaderAssetEntry> shaders;
    std::vector<MeshEntry> meshes;
    std::vector<FontEntry> fonts;
    // A source of further objects (the serialized-file writer's form), empty for none.
    std::string objectsSource;
    std::set<std::int64_t> taken;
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

// A path as the manifest gives it: absolute, or relative to the manifest's folder.
std::string ResolvedPath(const std::string& folder, const std::string& path)
{
    return std::filesystem::path(path).is_absolute() ? path
                                                     : (std::filesystem::path(folder) / path).string();
}

bool PathIdMember(const rapidjson::Value& entry, const char* member, const std::string& where,
                  std::int64_t& pathId, std::string& error)
{
    const auto found = entry.FindMember(member);
    if (found == entry.MemberEnd() || !found->value.IsInt64() || found->value.GetInt64() == 0)
    {
        error = where + " needs a non-zero integer \"" + member + "\"";
        return false;
    }
    pathId = found->value.GetInt64();
    return true;
}

bool ReadFontEntry(const rapidjson::Value& entry, const std::string& where,
                   const std::string& folder, std::set<std::int64_t>& taken, Manifest& manifest,
                   std::string& error)
{
    FontEntry font;
    std::string file, licence;
    if (!entry.IsObject())
    {
        error = where + " must be an object";
        return false;
    }
    if (!OnlyMembers(entry, {"pathID", "name", "file", "licence", "fontSize", "shader", "material",
                             "texture"},
                     where, error) ||
        !PathIdOf(entry, where, taken, font.pathId, error) ||
        !TextOf(entry, "name", where, font.name, error) || !TextOf(entry, "file", where, file, error) ||
        !TextOf(entry, "licence", where, licence, error) ||
        !PathIdMember(entry, "shader", where, font.shader, error) ||
        !PathIdMember(entry, "material", where, font.material, error) ||
        !PathIdMember(entry, "texture", where, font.texture, error))
        return false;
    if (!taken.insert(font.material).second || !taken.insert(font.texture).second)
    {
        error = where + " repeats a path id with its material or texture";
        return false;
    }
    const auto size = entry.FindMember("fontSize");
    if (size != entry.MemberEnd())
    {
        if (!size->value.IsInt() || size->value.GetInt() < 1 || size->value.GetInt() > 500)
        {
            error = where + ": \"fontSize\" must be a whole number from 1 to 500";
            return false;
        }
        font.fontSize = size->value.GetInt();
    }
    font.filePath = ResolvedPath(folder, file);
    std::string text;
    if (!ReadText(font.filePath.c_str(), text) || text.empty())
    {
        error = where + ": cannot read the font file " + font.filePath;
        return false;
    }
    if (!ReadText(ResolvedPath(folder, licence).c_str(), text) || text.empty())
    {
        error = where + ": cannot read the licence " + licence;
        return false;
    }
    manifest.fonts.push_back(font);
    return true;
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
    if (!OnlyMembers(root, {"shaders", "meshes", "fonts", "objects"}, "the manifest", error))
        return false;
    const rapidjson::Value* shaders = ListOf(root, "shaders", error);
    const rapidjson::Value* meshes = shaders != nullptr ? ListOf(root, "meshes", error) : nullptr;
    const rapidjson::Value* fonts = meshes != nullptr ? ListOf(root, "fonts", error) : nullptr;
    if (fonts == nullptr)
        return false;
    std::set<std::int64_t>& taken = manifest.taken;
    const std::string folder = FolderOf(path);
    if (root.HasMember("objects"))
    {
        if (!TextOf(root, "objects", "the manifest", manifest.objectsSource, error))
            return false;
        manifest.objectsSource = ResolvedPath(folder, manifest.objectsSource);
    }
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
    for (rapidjson::SizeType i = 0; i < fonts->Size(); ++i)
        if (!ReadFontEntry((*fonts)[i], "font " + std::to_string(i + 1), folder, taken, manifest,
                           error))
            return false;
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
Object* MakeFileObject(const TypeRecord& type, const char* outputPath, std::int64_t pathId,
                       std::vector<Object*>& made)
{
    Object* object =
        ProduceObject(type, GetPersistentManager().InstanceIdOfFileObject(outputPath, pathId),
                      kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
    {
        object->ResetToDefaults();
        made.push_back(object);
    }
    return object;
}

// Each font: a dynamic font over the file's bytes, an empty glyph texture that the font fills
// when it loads, and a material of the font shader showing that texture.
bool AddFonts(const std::vector<FontEntry>& fonts, SerializedFileWriter& writer,
              const char* outputPath, std::vector<Object*>& made, std::string& error)
{
    for (const FontEntry& entry : fonts)
    {
        const std::string where = "font \"" + entry.name + "\"";
        std::string bytes;
        ReadText(entry.filePath.c_str(), bytes);
        Shader* shader = PPtr<Shader>(
            GetPersistentManager().InstanceIdOfFileObject(outputPath, entry.shader)).Get();
        if (shader == nullptr)
        {
            error = where + ": its shader " + std::to_string(entry.shader) + " is not in the file";
            return false;
        }
        auto* texture = static_cast<Texture2D*>(
            MakeFileObject(Texture2D::s_TypeRecord, outputPath, entry.texture, made));
        auto* material = static_cast<Material*>(
            MakeFileObject(Material::s_TypeRecord, outputPath, entry.material, made));
        auto* font = static_cast<TextRendering::Font*>(
            MakeFileObject(TextRendering::Font::s_TypeRecord, outputPath, entry.pathId, made));
        if (texture == nullptr || material == nullptr || font == nullptr)
        {
            error = where + ": the Font, Material or Texture2D class could not make an object";
            return false;
        }
        texture->SetName(entry.name.c_str());
        texture->InitStorage(1, 1, 1, 0, 1, 1);
        material->SetName(entry.name.c_str());
        material->ResetWithShader(shader);
        // The stored shader reference: a reset alone leaves it unset.
        material->SetShader(shader);
        // The shader has no runtime form here, so the material's saved slot is made by hand:
        // scripts read the font texture from it.
        material->GetSavedProperties().GetOrAddTexEnv(PropertyIdForName("_MainTex"));
        material->SetTexture(PropertyIdForName("_MainTex"), texture);
        font->SetName(entry.name.c_str());
        font->m_FontSize = entry.fontSize;
        font->m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());
        font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
        TextRendering::FontCore& core = font->Core();
        core.m_ConvertCase = TextRendering::kDynamicFontCase;
        core.m_FontData.assign(bytes.begin(), bytes.end());
        core.m_FontNames.emplace_back(entry.name.substr(0, entry.name.rfind('.')).c_str());
        writer.AddObject(*texture);
        writer.AddObject(*material);
        writer.AddObject(*font);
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
    // Declared before the objects, so that it ends after they are gone.
    std::optional<WriterScriptRuntime> scripts;
    const FurtherFileObjects meshes = [&manifest, &scripts](SerializedFileWriter& writer, const char* output,
                                                            std::vector<Object*>& made, std::string& failure) {
        return AddMeshes(manifest.meshes, writer, output, made, failure) &&
               AddFonts(manifest.fonts, writer, output, made, failure) &&
               (manifest.objectsSource.empty() ||
                AddSourceObjectsToFile(manifest.objectsSource.c_str(), output, manifest.taken, writer,
                                       made, scripts, failure));
    };
    if (WriteShaderAssetFile(manifest.shaders, outputPath, error, meshes))
        return true;
    error = std::string(manifestPath) + ": " + error;
    return false;
}
