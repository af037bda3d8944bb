#include "tools/serialized-file-writer/SerializedFileSource.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized-file-writer/AnimatorControllerSource.h"
#include "tools/serialized-file-writer/AtomicFileOutput.h"
#include "tools/serialized-file-writer/AudioClipResource.h"
#include "tools/serialized-file-writer/AvatarSource.h"
#include "tools/serialized-file-writer/FontSourceData.h"
#include "tools/serialized-file-writer/JsonFieldEncoder.h"
#include "tools/serialized-file-writer/JsonSourceParser.h"
#include "tools/serialized-file-writer/ScriptFieldValues.h"
#include "tools/serialized-file-writer/SourceObjectChecks.h"
#include "tools/serialized-file-writer/SourceObjectName.h"
#include "tools/serialized-file-writer/SourceObjectTable.h"
#include "tools/serialized-file-writer/MeshSourceGeometry.h"
#include "tools/serialized-file-writer/SpriteSourceGeometry.h"
#include "tools/serialized-file-writer/TextureSourceImages.h"
#include "tools/serialized-file-writer/WriterScriptRuntime.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace
{
constexpr TransferFlags kFileTransferFlags = kTransferSerializedFileReferences;

// One entry of "objects", checked.
struct ObjectDescription
{
    std::int64_t pathId;
    const TypeRecord* record;
    const rapidjson::Value* fields;
    const rapidjson::Value* scriptFields;
    const rapidjson::Value* image;
    const rapidjson::Value* audioFile;
    const rapidjson::Value* mesh;
    const rapidjson::Value* sprite;
    const rapidjson::Value* controller;
    const rapidjson::Value* animatorClip;
    const rapidjson::Value* fontFile = nullptr;
    const rapidjson::Value* avatar = nullptr;
};

// The objects made for one write, destroyed when it ends whatever its outcome.
class ProducedObjects
{
public:
    ProducedObjects() = default;
    ProducedObjects(const ProducedObjects&) = delete;
    ProducedObjects& operator=(const ProducedObjects&) = delete;
    ~ProducedObjects()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObjectAndFree(it->object);
    }
    void Add(Object& object, std::int64_t pathId) { m_Objects.push_back({&object, pathId}); }
    // Hands the objects to the caller, who deletes them.
    void Release(std::vector<Object*>& into)
    {
        for (const FilledSourceObject& filled : m_Objects)
            into.push_back(filled.object);
        m_Objects.clear();
    }
    const std::vector<FilledSourceObject>& All() const { return m_Objects; }

private:
    std::vector<FilledSourceObject> m_Objects;
};

// Makes the active file of the persistent manager the output while the fields are read, so
// that local references resolve to the objects made for it.
class ActiveFileScope
{
public:
    explicit ActiveFileScope(std::int32_t fileIndex)
    {
        GetPersistentManager().SetActiveFileIndex(fileIndex);
    }
    ActiveFileScope(const ActiveFileScope&) = delete;
    ActiveFileScope& operator=(const ActiveFileScope&) = delete;
    ~ActiveFileScope() { GetPersistentManager().SetActiveFileIndex(-1); }
};

bool ReadText(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return !file.bad();
}

// Every member of value is one of the names (a null-ended list); the message names where.
bool CheckMembers(const rapidjson::Value& value, const char* const* names, const std::string& where,
                  std::string& error)
{
    for (const auto& member : value.GetObject())
    {
        const char* const* name = names;
        while (*name != nullptr && !(std::strlen(*name) == member.name.GetStringLength() &&
                                     std::strcmp(*name, member.name.GetString()) == 0))
            ++name;
        if (*name != nullptr)
            continue;
        std::string known;
        for (name = names; *name != nullptr; ++name)
            known += std::string(known.empty() ? "" : ", ") + "\"" + *name + "\"";
        error = where + ": unknown member \"" + member.name.GetString() + "\" (the members are " +
                known + ")";
        return false;
    }
    return true;
}

bool ReadExternals(const rapidjson::Document& document, std::vector<std::string>& externals,
                   std::string& error)
{
    const auto found = document.FindMember("externals");
    if (found == document.MemberEnd())
        return true;
    if (!found->value.IsArray())
    {
        error = "\"externals\" must be an array of paths";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < found->value.Size(); ++i)
    {
        const rapidjson::Value& external = found->value[i];
        if (!external.IsString() || external.GetStringLength() == 0 ||
            std::strlen(external.GetString()) != external.GetStringLength())
        {
            error = "externals[" + std::to_string(i) + "] must be a non-empty path text";
            return false;
        }
        externals.emplace_back(external.GetString());
    }
    return true;
}

bool ReadDescription(const rapidjson::Value& value, rapidjson::SizeType index,
                     ObjectDescription& description, std::string& error)
{
    static const char* const kMembers[] = {"pathID", "class", "fields", "scriptFields", "image",
                                           "audioFile", "mesh", "sprite", "controller",
                                           "animatorClip", "fontFile", "avatar", nullptr};
    const std::string where = "objects[" + std::to_string(index) + "]";
    if (!value.IsObject())
    {
        error = where + " must be an object";
        return false;
    }
    if (!CheckMembers(value, kMembers, where, error))
        return false;
    const auto pathId = value.FindMember("pathID");
    if (pathId == value.MemberEnd() || !pathId->value.IsInt64() || pathId->value.GetInt64() == 0)
    {
        error = where + ": \"pathID\" must be a non-zero integer";
        return false;
    }
    description.pathId = pathId->value.GetInt64();
    const auto className = value.FindMember("class");
    if (className == value.MemberEnd() || !className->value.IsString() ||
        std::strlen(className->value.GetString()) != className->value.GetStringLength())
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): \"class\" must be the name of an engine class";
        return false;
    }
    description.record = FindTypeByName(className->value.GetString());
    if (description.record == nullptr || description.record->factory == nullptr ||
        description.record->isAbstract)
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): no engine class can be made of the name \"" + className->value.GetString() +
                "\"";
        return false;
    }
    const auto fields = value.FindMember("fields");
    description.fields = fields != value.MemberEnd() ? &fields->value : nullptr;
    const auto scriptFields = value.FindMember("scriptFields");
    description.scriptFields = scriptFields != value.MemberEnd() ? &scriptFields->value : nullptr;
    const auto image = value.FindMember("image");
    description.image = image != value.MemberEnd() ? &image->value : nullptr;
    if (description.image != nullptr && !description.record->IsDerivedFrom(Texture2D::s_TypeRecord))
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): an \"image\" is given only to a Texture2D or a Cubemap";
        return false;
    }
    const auto mesh = value.FindMember("mesh");
    description.mesh = mesh != value.MemberEnd() ? &mesh->value : nullptr;
    if (description.mesh != nullptr && std::strcmp(description.record->className, "Mesh") != 0)
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): a \"mesh\" is given only to a Mesh";
        return false;
    }
    const auto sprite = value.FindMember("sprite");
    description.sprite = sprite != value.MemberEnd() ? &sprite->value : nullptr;
    if (description.sprite != nullptr && std::strcmp(description.record->className, "Sprite") != 0)
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): a \"sprite\" is given only to a Sprite";
        return false;
    }
    if (description.scriptFields != nullptr && description.record != &QuenixBehaviour::s_TypeRecord)
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): \"scriptFields\" are given only to a QuenixBehaviour";
        return false;
    }
    const auto controller = value.FindMember("controller");
    description.controller = controller != value.MemberEnd() ? &controller->value : nullptr;
    const auto animatorClip = value.FindMember("animatorClip");
    description.animatorClip = animatorClip != value.MemberEnd() ? &animatorClip->value : nullptr;
    const auto audioFile = value.FindMember("audioFile");
    description.audioFile = audioFile != value.MemberEnd() ? &audioFile->value : nullptr;
    if (description.audioFile != nullptr &&
        (description.record != &AudioClip::s_TypeRecord || !description.audioFile->IsString() ||
         description.audioFile->GetStringLength() == 0 ||
         std::strlen(description.audioFile->GetString()) != description.audioFile->GetStringLength()))
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): \"audioFile\" is the path of a WAV or Ogg Vorbis file, given only to an "
                "AudioClip";
        return false;
    }
    const auto avatar = value.FindMember("avatar");
    description.avatar = avatar != value.MemberEnd() ? &avatar->value : nullptr;
    const auto fontFile = value.FindMember("fontFile");
    description.fontFile = fontFile != value.MemberEnd() ? &fontFile->value : nullptr;
    if (description.fontFile != nullptr &&
        (std::strcmp(description.record->className, "Font") != 0 ||
         !description.fontFile->IsString() || description.fontFile->GetStringLength() == 0 ||
         std::strlen(description.fontFile->GetString()) != description.fontFile->GetStringLength()))
    {
        error = where + " (pathID " + std::to_string(description.pathId) +
                "): \"fontFile\" is the path of a TrueType or OpenType file, given only to a Font";
        return false;
    }
    return true;
}

bool ReadDescriptions(const rapidjson::Document& document,
                      std::vector<ObjectDescription>& descriptions, SourceObjectTable& table,
                      std::string& error)
{
    static const char* const kMembers[] = {"objects", "externals", nullptr};
    if (!document.IsObject() || !document.HasMember("objects") || !document["objects"].IsArray())
    {
        error = "the source must be an object with an \"objects\" array";
        return false;
    }
    if (!CheckMembers(document, kMembers, "the source", error))
        return false;
    const rapidjson::Value& objects = document["objects"];
    std::unordered_map<std::int64_t, rapidjson::SizeType> indexOfPathId;
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i)
    {
        ObjectDescription description{};
        if (!ReadDescription(objects[i], i, description, error))
            return false;
        const auto [earlier, added] = indexOfPathId.emplace(description.pathId, i);
        if (!added)
        {
            error = "objects[" + std::to_string(i) + "] (" + description.record->className +
                    "): pathID " + std::to_string(description.pathId) +
                    " is already used by objects[" + std::to_string(earlier->second) + "] (" +
                    descriptions[earlier->second].record->className + ")";
            return false;
        }
        table.classes.emplace(description.pathId, description.record);
        descriptions.push_back(description);
    }
    return true;
}

bool ReadSource(const std::string& text, rapidjson::Document& document,
                std::vector<ObjectDescription>& descriptions, std::vector<std::string>& externals,
                SourceObjectTable& table, std::string& error)
{
    if (!ParseJsonSource(text, document, error) ||
        !ReadDescriptions(document, descriptions, table, error) ||
        !ReadExternals(document, externals, error))
        return false;
    table.externalCount = externals.size();
    return true;
}

// The version text a build settings source gives, null when it gives none.
const char* GivenVersion(const rapidjson::Value* fields)
{
    if (fields == nullptr)
        return nullptr;
    const auto found = fields->FindMember("m_Version");
    return found != fields->MemberEnd() && found->value.IsString() ? found->value.GetString()
                                                                   : nullptr;
}

// The object's bytes from its JSON fields, read into it through its own type tree.
bool FillObject(Object& object, const ObjectDescription& description,
                const SourceObjectTable& table, std::string& error)
{
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, tree, kFileTransferFlags);
    dynamic_array<std::uint8_t> defaults(kMemTempAlloc);
    {
        MemoryCacheWriter cacheWriter(defaults);
        StreamWriteTransfer transfer(kFileTransferFlags);
        transfer.GetCachedWriter().InitWrite(cacheWriter);
        object.TransferWrite(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    JsonFieldEncoder encoder(table, defaults, bytes);
    const std::string name = SourceObjectName(description.pathId, description.record->className);
    if (!encoder.EncodeObject(tree.Root(), description.fields))
    {
        error = name + ", " + encoder.Error();
        return false;
    }
    if (!CheckFieldsBeforeReading(object, description.pathId, GivenVersion(description.fields),
                                  error))
        return false;
    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    const TransferFlags flags = kFileTransferFlags | kTransferReadFromSerializedFile;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), flags, object.AllocationLabel())
        .InitRead(cacher, 0, bytes.size());
    SafeReadUnderRoot(object, transfer);
    // The reader passes over the padding after a last field that aligns only when it reads on.
    const std::uint64_t readEnd = transfer.GetCachedReader().EndRead();
    if (readEnd != bytes.size() && ((readEnd + 3) & ~std::uint64_t(3)) != bytes.size())
    {
        error = name + ": its class read back fewer or more bytes than its fields were encoded in";
        return false;
    }
    return true;
}

// A compressed clip's source gives its rotations as plain curves, as a clip holds them in
// memory: they are read as a plain clip's and compressed when the file is written.
bool FillClipOrObject(Object& object, const ObjectDescription& description,
                      const SourceObjectTable& table, std::string& error)
{
    const rapidjson::Value* fields = description.fields;
    if (description.record != &AnimationClip::s_TypeRecord || fields == nullptr ||
        !fields->IsObject())
        return FillObject(object, description, table, error);
    const auto compressed = fields->FindMember("m_Compressed");
    if (compressed == fields->MemberEnd() || !compressed->value.IsTrue())
        return FillObject(object, description, table, error);
    rapidjson::Document plain;
    plain.CopyFrom(*fields, plain.GetAllocator());
    plain["m_Compressed"].SetBool(false);
    ObjectDescription asPlain = description;
    asPlain.fields = &plain;
    if (!FillObject(object, asPlain, table, error))
        return false;
    static_cast<AnimationClip&>(object).SetCompressed(true);
    return true;
}

bool UsesScripts(const std::vector<ObjectDescription>& descriptions)
{
    for (const ObjectDescription& description : descriptions)
        if (description.record == &QuenixBehaviour::s_TypeRecord ||
            description.record == &QuenixScript::s_TypeRecord)
            return true;
    return false;
}

// The objects that the script fields of a source refer to: its own objects by path id, and
// objects of its external files, which are stood in for by objects of the class the field
// holds while the file is written (they are not part of it).
class ScriptFieldReferences
{
public:
    ScriptFieldReferences(const char* outputPath, const std::vector<std::string>& externals,
                          const SourceObjectTable& table)
        : m_OutputPath(outputPath), m_Externals(externals), m_Table(table)
    {
    }

    std::int32_t Resolve(const char* className, const rapidjson::Value& reference,
                         std::string& error)
    {
        const TypeRecord* held = FindTypeByName(className);
        if (held == nullptr)
        {
            error = std::string("the engine has no class ") + className;
            return 0;
        }
        if (reference.IsInt64())
            return ResolveLocal(*held, reference.GetInt64(), error);
        static const char* const kMembers[] = {"m_FileID", "m_PathID", nullptr};
        if (!reference.IsObject() || !reference.HasMember("m_FileID") ||
            !reference.HasMember("m_PathID") || !reference["m_FileID"].IsInt64() ||
            !reference["m_PathID"].IsInt64() || !CheckMembers(reference, kMembers, "", error))
        {
            error = "expected a path id or {\"m_FileID\": n, \"m_PathID\": id}";
            return 0;
        }
        const std::int64_t fileId = reference["m_FileID"].GetInt64();
        const std::int64_t pathId = reference["m_PathID"].GetInt64();
        if (fileId == 0)
            return ResolveLocal(*held, pathId, error);
        if (fileId < 0 || std::uint64_t(fileId) > m_Externals.size())
        {
            error = "m_FileID " + std::to_string(fileId) + " names no external file of the source";
            return 0;
        }
        return StandIn(*held, m_Externals[std::size_t(fileId - 1)], pathId, error);
    }

private:
    std::int32_t ResolveLocal(const TypeRecord& held, std::int64_t pathId, std::string& error)
    {
        if (pathId == 0)
            return 0;
        const auto found = m_Table.classes.find(pathId);
        if (found == m_Table.classes.end())
        {
            error = "no object of the source has pathID " + std::to_string(pathId);
            return 0;
        }
        if (!found->second->IsDerivedFrom(held))
        {
            error = "pathID " + std::to_string(pathId) + " is a " + found->second->className +
                    ", not a " + held.className;
            return 0;
        }
        return GetPersistentManager().InstanceIdOfFileObject(m_OutputPath, pathId);
    }

    std::int32_t StandIn(const TypeRecord& held, const std::string& external, std::int64_t pathId,
                         std::string& error)
    {
        if (pathId == 0)
            return 0;
        const std::int32_t instanceId =
            GetPersistentManager().InstanceIdOfFileObject(external.c_str(), pathId);
        InstanceIdMap* map = GetInstanceIdMap();
        if (Object* existing = map != nullptr ? map->Find(instanceId) : nullptr)
        {
            if (existing->IsDerivedFrom(held))
                return instanceId;
            error = "the object of " + external + " pathID " + std::to_string(pathId) +
                    " is referred to as a " + existing->GetTypeRecord()->className + " already";
            return 0;
        }
        if (held.factory == nullptr || held.isAbstract)
        {
            error = std::string("a reference into another file needs a field of a class that can "
                                "be made, not ") +
                    held.className;
            return 0;
        }
        Object* standIn = ProduceObject(held, instanceId, kMemBaseObject, kCreateObjectDefault);
        if (standIn == nullptr)
        {
            error = std::string("no ") + held.className + " could be made";
            return 0;
        }
        m_StandIns.Add(*standIn, pathId);
        return instanceId;
    }

    const char* m_OutputPath;
    const std::vector<std::string>& m_Externals;
    const SourceObjectTable& m_Table;
    ProducedObjects m_StandIns;
};

// The path id of the script that a behaviour's fields name in the same file, 0 for none.
std::int64_t LocalScriptPathId(const ObjectDescription& description)
{
    if (description.fields == nullptr || !description.fields->IsObject())
        return 0;
    const auto found = description.fields->FindMember("m_Script");
    if (found == description.fields->MemberEnd())
        return 0;
    const rapidjson::Value& script = found->value;
    if (script.IsInt64())
        return script.GetInt64();
    if (script.IsObject() && script.HasMember("m_FileID") && script["m_FileID"].IsInt64() &&
        script["m_FileID"].GetInt64() == 0 && script.HasMember("m_PathID") &&
        script["m_PathID"].IsInt64())
        return script["m_PathID"].GetInt64();
    return 0;
}

// The engine reads a file's objects in path id order and binds a behaviour to its script as it
// reads it: a script of the same file must come first, or the behaviour loses its fields.
bool CheckScriptComesFirst(const ObjectDescription& description, std::string& error)
{
    const std::int64_t script = LocalScriptPathId(description);
    if (script <= description.pathId)
        return true;
    error = SourceObjectName(description.pathId, description.record->className) +
            ", field \"m_Script\": the script (pathID " + std::to_string(script) +
            ") must have a lower pathID than its behaviour, so that it is loaded first";
    return false;
}

bool FillScriptFields(QuenixBehaviour& behaviour, const ObjectDescription& description,
                      ScriptFieldReferences& references, std::string& error)
{
    const std::string name = SourceObjectName(description.pathId, description.record->className);
    ScriptingObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
    {
        error = name + ": \"scriptFields\" need an m_Script that names a script of a class of the "
                       "script assemblies";
        return false;
    }
    ScriptFieldValues values([&references](const char* className, const rapidjson::Value& reference,
                                           std::string& referenceError)
                             { return references.Resolve(className, reference, referenceError); });
    if (!values.Assign(instance, behaviour.GetScriptClass(), *description.scriptFields))
    {
        error = name + ", " + values.Error();
        return false;
    }
    return true;
}

// The clip's encoded data from its audio file (a path relative to the source's folder).
bool FillClipData(AudioClip& clip, const ObjectDescription& description,
                  const std::string& sourceFolder, AudioClipResource& resource, std::string& error)
{
    const std::filesystem::path path =
        std::filesystem::path(sourceFolder) / description.audioFile->GetString();
    if (resource.AddClipData(path.string(), clip, error))
        return true;
    error = SourceObjectName(description.pathId, description.record->className) +
            ", \"audioFile\": " + error;
    return false;
}

// Avatars are built once every object is filled: they read the hierarchy of the transforms.
bool FillAvatars(const std::vector<ObjectDescription>& descriptions, ProducedObjects& produced,
                 const SourceObjectTable& table, const std::string& outputPath, std::string& error)
{
    const SourceTransformResolver resolve = [&](std::int64_t pathId, std::string& reason) -> Transform* {
        const auto found = table.classes.find(pathId);
        if (found == table.classes.end() || !found->second->IsDerivedFrom(Transform::s_TypeRecord))
        {
            reason = "pathID " + std::to_string(pathId) + " is no Transform of the source";
            return nullptr;
        }
        return PPtr<Transform>(GetPersistentManager().InstanceIdOfFileObject(outputPath.c_str(), pathId)).Get();
    };
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        if (descriptions[i].avatar != nullptr &&
            !FillAvatar(*produced.All()[i].object, *descriptions[i].avatar, resolve, error))
        {
            error = SourceObjectName(descriptions[i].pathId, descriptions[i].record->className) + ", " + error;
            return false;
        }
    return true;
}

bool FillObjects(const std::vector<ObjectDescription>& descriptions, ProducedObjects& produced,
                 ScriptFieldReferences& references, const SourceObjectTable& table,
                 const std::string& sourceFolder, const std::string& outputPath,
                 AudioClipResource& resource, bool requireScriptsFirst, std::string& error)
{
    // The scripts first and resolved to their classes, so that behaviours bind to them.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < descriptions.size(); ++i)
        {
            const bool isScript = descriptions[i].record == &QuenixScript::s_TypeRecord;
            if (isScript != (pass == 0))
                continue;
            Object& object = *produced.All()[i].object;
            if (requireScriptsFirst && descriptions[i].record == &QuenixBehaviour::s_TypeRecord &&
                !CheckScriptComesFirst(descriptions[i], error))
                return false;
            const rapidjson::Value* image = descriptions[i].image;
            const std::string name =
                SourceObjectName(descriptions[i].pathId, descriptions[i].record->className);
            if (image != nullptr && !FillTextureImage(object, *image, sourceFolder, error))
            {
                error = name + ", " + error;
                return false;
            }
            if (descriptions[i].mesh != nullptr &&
                !FillMeshGeometry(object, *descriptions[i].mesh, error))
            {
                error = name + ", " + error;
                return false;
            }
            if (descriptions[i].sprite != nullptr)
            {
                const std::vector<FilledSourceObject> earlier(produced.All().begin(),
                                                              produced.All().begin() + std::ptrdiff_t(i));
                if (!FillSpriteGeometry(object, *descriptions[i].sprite, earlier, error))
                {
                    error = name + ", " + error;
                    return false;
                }
            }
            if (!FillClipOrObject(object, descriptions[i], table, error))
                return false;
            if (descriptions[i].animatorClip != nullptr &&
                !CompileAnimatorClip(object, *descriptions[i].animatorClip, error))
            {
                error = name + ", " + error;
                return false;
            }
            if (descriptions[i].controller != nullptr &&
                !FillAnimatorController(
                    object, *descriptions[i].controller,
                    [&](std::int64_t pathId, std::string& reason) -> std::int32_t {
                        const auto found = table.classes.find(pathId);
                        if (found == table.classes.end() || found->second != &AnimationClip::s_TypeRecord)
                        {
                            reason = "pathID " + std::to_string(pathId) + " is no AnimationClip of the source";
                            return 0;
                        }
                        return GetPersistentManager().InstanceIdOfFileObject(outputPath.c_str(), pathId);
                    },
                    error))
            {
                error = name + ", " + error;
                return false;
            }
            if (descriptions[i].fontFile != nullptr &&
                !FillFontData(object,
                              (std::filesystem::path(sourceFolder) /
                               descriptions[i].fontFile->GetString()).string(),
                              error))
            {
                error = name + ", \"fontFile\": " + error;
                return false;
            }
            if (image != nullptr && !StreamTextureTexels(object, *image, outputPath, error))
            {
                error = name + ", " + error;
                return false;
            }
            if (descriptions[i].audioFile != nullptr &&
                !FillClipData(static_cast<AudioClip&>(object), descriptions[i], sourceFolder,
                              resource, error))
                return false;
            if (isScript)
                static_cast<QuenixScript&>(object).Rebuild();
            if (descriptions[i].scriptFields != nullptr &&
                !FillScriptFields(static_cast<QuenixBehaviour&>(object), descriptions[i],
                                  references, error))
                return false;
        }
    return FillAvatars(descriptions, produced, table, outputPath, error);
}

// Makes the objects of the source, each with the instance id of its place in the output, and
// fills them; the script runtime is started first when the source has script objects.
bool ProduceAndFillObjects(const char* inputPath, const char* outputPath, std::int32_t fileIndex,
                           const std::vector<ObjectDescription>& descriptions,
                           const std::vector<std::string>& externals, const SourceObjectTable& table,
                           ScriptFieldReferences& references, ProducedObjects& produced,
                           std::optional<WriterScriptRuntime>& scripts, bool requireScriptsFirst,
                           std::string& error)
{
    PersistentManager& manager = GetPersistentManager();
    if (UsesScripts(descriptions) && !scripts.has_value())
    {
        scripts.emplace();
        if (!scripts->IsStarted())
        {
            error = "the script runtime could not be started for the script components";
            return false;
        }
    }
    for (const ObjectDescription& description : descriptions)
    {
        Object* object = ProduceObject(
            *description.record, manager.InstanceIdOfFileObject(outputPath, description.pathId),
            kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            error = SourceObjectName(description.pathId, description.record->className) +
                    ": the class could not make an object";
            return false;
        }
        produced.Add(*object, description.pathId);
    }
    {
        ActiveFileScope active(fileIndex);
        const std::string input(inputPath);
        const std::size_t slash = input.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : input.substr(0, slash);
        // Streamed texels and clip data are written afresh with each write of the file.
        std::remove((std::string(outputPath) + ".resS").c_str());
        AudioClipResource resource(std::string(outputPath) + ".resS");
        if (!FillObjects(descriptions, produced, references, table, folder, outputPath, resource,
                         requireScriptsFirst, error))
            return false;
    }
    return CheckFilledSourceObjects(produced.All(), error);
}

bool WriteObjects(const char* inputPath, const char* outputPath,
                  const std::vector<ObjectDescription>& descriptions,
                  const std::vector<std::string>& externals, const SourceObjectTable& table,
                  dynamic_array<std::uint8_t>& file, std::string& error)
{
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t fileIndex = manager.InsertFileIndex(outputPath);
    SerializedFileWriter writer(fileIndex);
    for (const std::string& external : externals)
    {
        manager.InsertFileIndex(external.c_str());
        manager.AddExternalReference(fileIndex, external.c_str());
        ExternalReference reference;
        reference.pathName = external.c_str();
        writer.AddExternalReference(reference);
    }
    // Declared before the objects, so that they end after the objects are gone; the stand-ins
    // for objects of other files are kept until the file is written.
    std::optional<WriterScriptRuntime> scripts;
    ScriptFieldReferences references(outputPath, externals, table);
    ProducedObjects produced;
    if (!ProduceAndFillObjects(inputPath, outputPath, fileIndex, descriptions, externals, table,
                               references, produced, scripts, true, error))
        return false;
    for (const FilledSourceObject& filled : produced.All())
        writer.AddObject(*filled.object);
    writer.Write(file);
    return true;
}

bool ReadSourceFile(const char* inputPath, std::string& text, std::string& error)
{
    if (ReadText(inputPath, text))
        return true;
    error = "cannot read the source '" + std::string(inputPath) + "'";
    return false;
}
} // namespace

bool WriteSerializedFileFromSource(const char* inputPath, const char* outputPath,
                                   std::string& error)
{
    const std::string input(inputPath);
    std::string text;
    if (!ReadSourceFile(inputPath, text, error))
        return false;
    if (input == outputPath || IsSameFile(inputPath, outputPath))
    {
        error = "the output '" + std::string(outputPath) +
                "' is the source itself; it is not written over";
        return false;
    }
    rapidjson::Document document;
    std::vector<ObjectDescription> descriptions;
    std::vector<std::string> externals;
    SourceObjectTable table;
    dynamic_array<std::uint8_t> file(kMemTempAlloc);
    if (!ReadSource(text, document, descriptions, externals, table, error) ||
        !WriteObjects(inputPath, outputPath, descriptions, externals, table, file, error))
    {
        error = input + ": " + error;
        return false;
    }
    return WriteFileAtomically(outputPath, file.data(), file.size(), error);
}

bool AddSourceObjectsToFile(const char* inputPath, const char* outputPath,
                            const std::set<std::int64_t>& taken, SerializedFileWriter& writer,
                            std::vector<Object*>& made, std::optional<WriterScriptRuntime>& scripts,
                            std::string& error)
{
    std::string text;
    rapidjson::Document document;
    std::vector<ObjectDescription> descriptions;
    std::vector<std::string> externals;
    SourceObjectTable table;
    if (!ReadSourceFile(inputPath, text, error))
        return false;
    if (!ReadSource(text, document, descriptions, externals, table, error))
    {
        error = std::string(inputPath) + ": " + error;
        return false;
    }
    if (!externals.empty())
    {
        error = std::string(inputPath) + ": objects added to another file name no external files";
        return false;
    }
    for (const ObjectDescription& description : descriptions)
        if (taken.count(description.pathId) != 0)
        {
            error = std::string(inputPath) + ": " +
                    SourceObjectName(description.pathId, description.record->className) +
                    ": the path id is taken by another object of the file";
            return false;
        }
    // Without external files no stand-ins are made, so the references may end here.
    ScriptFieldReferences references(outputPath, externals, table);
    ProducedObjects produced;
    const std::int32_t fileIndex = GetPersistentManager().InsertFileIndex(outputPath);
    // A file that objects are added to is read one object at a time, as each is asked for (the
    // built-in resources, whose path ids are fixed): whoever asks for a behaviour loads its
    // script first, wherever the script is placed.
    if (!ProduceAndFillObjects(inputPath, outputPath, fileIndex, descriptions, externals, table,
                               references, produced, scripts, false, error))
    {
        error = std::string(inputPath) + ": " + error;
        return false;
    }
    for (const FilledSourceObject& filled : produced.All())
        writer.AddObject(*filled.object);
    produced.Release(made);
    return true;
}
