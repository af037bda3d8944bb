#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Web/Crc32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace
{
constexpr std::uint64_t kCrcBufferSize = 0x8000;

const char* const kResultMessages[] = {
    "",
    "Cancelled loading AssetBundle '%s'.",
    "AssetBundle '%s' has invalid crc!",
    "Failed to initialize cache for the AssetBundle '%s'.",
    "The '%s' file is not a valid AssetBundle.",
    "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.",
    "The AssetBundle '%s' can't be loaded because it was not built with the right version or "
    "build target.",
    "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is "
    "already loaded.",
    "Failed to read data for the AssetBundle '%s'.",
    "Failed to decompress data for the AssetBundle '%s'.",
};
constexpr char kInternalErrorMessage[] =
    "The AssetBundle '%s' can't be loaded because of internal error.";
constexpr char kNewerRuntimeMessage[] =
    "The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
    "version of the Velta runtime. Rebuild the AssetBundle to fix this error.";
constexpr char kScriptsMessage[] =
    "The AssetBundle '%s' could not be loaded because it references scripts that are not "
    "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.";
constexpr char kClassesMessage[] =
    "The AssetBundle '%s' could not be loaded because it contains run-time classes of "
    "incompatible version. Rebuild the AssetBundle to fix this error.";
constexpr char kCrcMismatchMessage[] =
    "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'";

// The serialized files of the archive, by their paths under its mount folder, in directory
// order.
std::vector<basic_string> SerializedFilePaths(const ArchiveStorageReader& reader,
                                              const basic_string& mountPath)
{
    std::vector<basic_string> files;
    for (const ArchiveStorageNode& node : reader.GetNodes())
        if ((node.m_Flags & kNodeSerializedFile) != 0)
            files.push_back(AppendPathName(mountPath, node.m_Path));
    return files;
}

Hash128 ToHash128(const SerializedHash128& stored)
{
    Hash128 hash;
    static_assert(sizeof(hash.bytes) == sizeof(stored.words));
    std::memcpy(hash.bytes, stored.words, sizeof(hash.bytes));
    return hash;
}

Hash128 ExpectedHash(const SerializedType& type, bool isScript)
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    if (settings == nullptr)
        return Hash128();
    return isScript ? settings->GetScriptHash(ToHash128(type.scriptId))
                    : settings->GetRuntimeClassHash(type.typeRecord);
}
} // namespace

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const char* name)
    : m_DataFolder(kMemString), m_IsCached(false), m_ArchiveReader(nullptr), m_BundleInstanceId(0),
      m_ExpectedCrc(0), m_Result(kAssetBundleLoadPending), m_ErrorMessage(kMemString),
      m_Name(name != nullptr ? name : ""), m_CheckCompatibility(true)
{
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    ReleaseArchiveReader();
    if (m_DataFolder.empty())
        return;
    // The load did not succeed: nobody took the folder over.
    if (m_IsCached)
    {
        CachingManagerInstance().ReleaseInUse(m_DataFolder);
        return;
    }
    DeletePathRecursive(m_DataFolder);
    if (FileSystemRegistry* fileSystem = FileSystemInstance())
        fileSystem->ReleaseMemoryFileSystem();
}

void AssetBundleLoadFromAsyncOperation::ReleaseArchiveReader()
{
    if (m_ArchiveReader == nullptr)
        return;
    m_ArchiveReader->Release();
    m_ArchiveReader = nullptr;
}

bool AssetBundleLoadFromAsyncOperation::IsDone() const
{
    return m_Result.load() != kAssetBundleLoadPending || PreloadManagerOperation::IsDone();
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!MountAndLoad())
        ReportError();
}

void AssetBundleLoadFromAsyncOperation::SetResult(std::int32_t code, const char* message)
{
    if (code == kAssetBundleLoadPending)
        return;
    // Also called from the converter's worker thread. The message is written before the code is
    // published (a sequentially consistent store), so whoever sees the code finds its message.
    EngineMutexLock lock(m_ErrorMutex);
    if (m_Result.load() != kAssetBundleLoadPending)
        return;
    m_ErrorMessage = message != nullptr ? basic_string(message) : FormatResultMessage(code);
    m_Result.store(code);
}

basic_string AssetBundleLoadFromAsyncOperation::GetErrorMessage() const
{
    EngineMutexLock lock(m_ErrorMutex);
    return m_ErrorMessage;
}

basic_string AssetBundleLoadFromAsyncOperation::FormatResultMessage(std::int32_t code) const
{
    const std::int32_t count = static_cast<std::int32_t>(std::size(kResultMessages));
    if (code == kAssetBundleLoadPending)
        return basic_string();
    const char* format = code > 0 && code < count ? kResultMessages[code] : kInternalErrorMessage;
    return FormatString(format, m_Name.c_str());
}

int AssetBundleLoadFromAsyncOperation::OpenArchive(const char* path, std::uint64_t startOffset)
{
    ReleaseArchiveReader();
    m_ArchiveReader = ArchiveStorageReader::Create();
    if (m_ArchiveReader->ReadHeaderFromPath(path, startOffset) != 0)
    {
        ReleaseArchiveReader();
        return kAssetBundleOpenFailed;
    }
    if (!m_ArchiveReader->IsDirectoryLoaded() || m_ArchiveReader->HasStreamedCompressedBlocks())
    {
        ReleaseArchiveReader();
        return kAssetBundleOpenNeedsConversion;
    }
    if (!VerifyCrc())
    {
        ReleaseArchiveReader();
        return kAssetBundleOpenFailed;
    }
    // Reopened on demand once mounted.
    m_ArchiveReader->CloseFile();
    return kAssetBundleOpened;
}

bool AssetBundleLoadFromAsyncOperation::VerifyCrc()
{
    if (m_ArchiveReader == nullptr)
        return false;
    if (m_ExpectedCrc == 0)
        return true;

    std::uint64_t total = 0;
    for (const ArchiveStorageBlock& block : m_ArchiveReader->GetBlockInfo().m_Blocks)
        total += block.m_UncompressedSize;
    void* buffer =
        LabelAllocate(kCrcBufferSize, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    std::uint32_t crc = Crc32Initial();
    for (std::uint64_t position = 0; position < total;)
    {
        const std::uint64_t wanted = std::min(kCrcBufferSize, total - position);
        std::uint64_t got = 0;
        if (!m_ArchiveReader->Read(position, wanted, buffer, &got) || got == 0)
            break;
        crc = Crc32Update(crc, buffer, static_cast<std::size_t>(got));
        position += got;
    }
    LabelFree(buffer, kMemTempAlloc);
    crc = Crc32Final(crc);

    if (crc == m_ExpectedCrc)
    {
        m_ExpectedCrc = 0;
        return true;
    }
    const basic_string message =
        FormatString(kCrcMismatchMessage, m_ExpectedCrc, crc, m_Name.c_str());
    SetResult(kAssetBundleLoadInvalidCrc, message.c_str());
    return false;
}

void AssetBundleLoadFromAsyncOperation::UnloadFilesAndUnmount(
    const std::vector<basic_string>& files)
{
    PersistentManager& manager = GetPersistentManager();
    for (const basic_string& file : files)
        manager.UnloadStream(file.c_str(), true);
    GetAssetBundleFileSystem()->UnmountArchive(m_ArchiveReader);
}

bool AssetBundleLoadFromAsyncOperation::MountAndLoad()
{
    if (m_Result.load() != kAssetBundleLoadPending)
    {
        ReleaseArchiveReader();
        return false;
    }
    if (m_ArchiveReader == nullptr)
        return false;
    const dynamic_array<ArchiveStorageNode>& nodes = m_ArchiveReader->GetNodes();
    if (nodes.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }
    m_ArchiveReader->SetMountPoint(ArchiveMountName(nodes[0].m_Path));
    const basic_string mountPath = ArchiveMountPath(nodes[0].m_Path);
    const std::vector<basic_string> files = SerializedFilePaths(*m_ArchiveReader, mountPath);
    if (files.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }

    // Held from the duplicate check to the last file, so no other load claims these files.
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    for (const basic_string& file : files)
    {
        if (manager.IsFileLoaded(file.c_str()))
        {
            manager.Unlock();
            SetResult(kAssetBundleLoadAlreadyLoaded);
            return false;
        }
    }
    GetAssetBundleFileSystem()->MountArchive(m_ArchiveReader);
    for (const basic_string& file : files)
    {
        if (!manager.LoadExternalStream(file.c_str(), file.c_str(),
                                        PersistentManager::kAssetBundleStreamOption, 0, -1))
        {
            manager.Unlock();
            SetResult(kAssetBundleLoadIncompatible);
            UnloadFilesAndUnmount(files);
            return false;
        }
    }
    if (m_CheckCompatibility)
    {
        for (const basic_string& file : files)
        {
            basic_string message;
            if (!CheckSerializedFileTypes(file, m_Name, message))
            {
                manager.Unlock();
                SetResult(kAssetBundleLoadIncompatible, message.c_str());
                UnloadFilesAndUnmount(files);
                return false;
            }
        }
    }
    manager.Unlock();
    return CreateBundleObject();
}

AssetBundle*
AssetBundleLoadFromAsyncOperation::FindStoredBundleObject(const basic_string& firstFile) const
{
    PersistentManager& manager = GetPersistentManager();
    for (std::int64_t localIdentifier : {std::int64_t(1), std::int64_t(2)})
    {
        const TypeRecord* type =
            manager.TypeRecordForPathAndLocalId(firstFile.c_str(), localIdentifier);
        if (type != &AssetBundle::s_TypeRecord)
            continue;
        const std::int32_t id =
            manager.PathAndLocalIdToInstanceId(firstFile.c_str(), localIdentifier);
        Object* object = InstanceIdToObject(id);
        if (object != nullptr && object->Is<AssetBundle>())
            return static_cast<AssetBundle*>(object);
        return nullptr;
    }
    return nullptr;
}

bool AssetBundleLoadFromAsyncOperation::CreateBundleObject()
{
    const basic_string mountPath = ArchiveMountPath(m_ArchiveReader->GetNodes()[0].m_Path);
    const std::vector<basic_string> files = SerializedFilePaths(*m_ArchiveReader, mountPath);
    AssetBundle* bundle = FindStoredBundleObject(files[0]);
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(
            ProduceObject(AssetBundle::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->ResetToDefaults();
        bundle->ActivateAfterLoad(kAwakeAddedOrCloned);
        bundle->SetRuntimeCompatibility(0);
    }

    bundle->SetArchiveReader(m_ArchiveReader);
    m_ArchiveReader = nullptr;
    bundle->SetDataFolder(m_DataFolder);
    bundle->SetIsCached(m_IsCached);
    m_DataFolder = basic_string(kMemString);

    if (m_CheckCompatibility && bundle->GetRuntimeCompatibility() == 0)
    {
        const basic_string message = FormatString(kNewerRuntimeMessage, m_Name.c_str());
        SetResult(kAssetBundleLoadIncompatible, message.c_str());
        UnloadAssetBundle(bundle, true);
        return false;
    }
    GetAssetBundleManager().RegisterBundle(bundle);
    m_BundleInstanceId.store(bundle->GetInstanceID());
    return true;
}

bool AssetBundleLoadFromAsyncOperation::CheckSerializedFileTypes(const basic_string& file,
                                                                 const basic_string& bundleName,
                                                                 basic_string& outMessage)
{
    SerializedFile* serializedFile = GetPersistentManager().SerializedFileForPath(file.c_str());
    if (serializedFile == nullptr || serializedFile->HasTypeTrees())
        return true;
    const TypeRecord* scriptBehaviour = FindTypeByName("QuenixBehaviour");
    for (const SerializedType& type : serializedFile->Types())
    {
        const bool isScript = scriptBehaviour != nullptr && type.typeRecord == scriptBehaviour;
        if (ExpectedHash(type, isScript) == ToHash128(type.oldTypeHash))
            continue;
        outMessage = FormatString(isScript ? kScriptsMessage : kClassesMessage, bundleName.c_str());
        return false;
    }
    return true;
}

void AssetBundleLoadFromAsyncOperation::ReportError()
{
    const std::int32_t result = m_Result.load();
    if (result == kAssetBundleLoadPending || result == kAssetBundleLoadCancelled)
        return;
    const basic_string message = GetErrorMessage();
    EmitLogEntry(message.c_str(), 0, "", 0, kLogFlagError, 0, 0, nullptr);
}

void AssetBundleLoadFromAsyncOperation::Integrate()
{
    if (!MountAndLoad())
        ReportError();
    Release();
}
