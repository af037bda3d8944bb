#include "tests/Runtime/Storage/PersistentManager/PersistentManagerTestSupport.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ClassRegistrationDescriptor.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ActivationOverrideTable.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

TypeRecord LoadProbe::s_TypeRecord;
TypeRecord ProbeComponent::s_TypeRecord;
TypeRecord ProbeScript::s_TypeRecord;
std::int32_t LoadProbe::s_DereferenceOnAwake = 0;
std::int32_t LoadProbe::s_DestroyOnAwake = 0;
std::uint32_t LoadProbe::s_BlockingOnAwake = 0;

namespace
{
std::set<Object*>& LiveProbes()
{
    static std::set<Object*> probes;
    return probes;
}

void RegisterProbeClass(TypeRecord& record, const TypeRecord* base, ObjectFactoryFunction factory,
                        const char* name, std::int32_t id)
{
    GetTypeRegistry()->Register(DescribeClass(record, base, factory, name, id));
}
} // namespace

std::vector<std::string>& ProbeEvents()
{
    static std::vector<std::string> events;
    return events;
}

namespace
{
// Probes read on the loading thread record while the main thread activates others.
void RecordProbeEvent(std::string event)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    ProbeEvents().push_back(std::move(event));
}
} // namespace

LoadProbe::LoadProbe(MemLabelIdentifier label, ObjectCreationMode) : Object(label)
{
    LiveProbes().insert(this);
}

LoadProbe::~LoadProbe()
{
    LiveProbes().erase(this);
}

void LoadProbe::ActivateAfterLoad(std::int32_t awakeMode)
{
    RecordProbeEvent("awake:" + std::to_string(m_Value) + ":" + std::to_string(awakeMode));
    s_BlockingOnAwake = IsImmediateDestroyBlocked();
    if (s_DereferenceOnAwake != 0)
    {
        const std::int32_t id = s_DereferenceOnAwake;
        s_DereferenceOnAwake = 0;
        InstanceIdToObject(id);
    }
    if (s_DestroyOnAwake != 0)
    {
        const std::int32_t id = s_DestroyOnAwake;
        s_DestroyOnAwake = 0;
        DeleteObjectByInstanceId(id);
    }
}

void LoadProbe::PrepareOnLoadThread()
{
    RecordProbeEvent("prepare:" + std::to_string(m_Value));
}

template <class TransferFunction>
void LoadProbe::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Other, "m_Other");
}

#define DEFINE_PROBE_TRANSFER(Kind, Transfer)                                                      \
    void LoadProbe::Kind(Transfer& transfer)                                                       \
    {                                                                                              \
        Object::Kind(transfer);                                                                    \
        TransferFields(transfer);                                                                  \
    }
DEFINE_PROBE_TRANSFER(TransferWrite, StreamWriteTransfer)
DEFINE_PROBE_TRANSFER(TransferRead, StreamReadTransfer)
DEFINE_PROBE_TRANSFER(TransferRemapReferences, ReferenceRemapTransfer)
DEFINE_PROBE_TRANSFER(TransferBuildTypeTree, TypeTreeBuildTransfer)
DEFINE_PROBE_TRANSFER(TransferReadSwapped, StreamReadSwapTransfer)
DEFINE_PROBE_TRANSFER(TransferSafeRead, TypeTreeSafeReadTransfer)
#undef DEFINE_PROBE_TRANSFER

ProbeComponent::ProbeComponent(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode)
{
    LiveProbes().insert(this);
}

ProbeComponent::~ProbeComponent()
{
    LiveProbes().erase(this);
}

void ProbeComponent::ActivateAfterLoad(std::int32_t awakeMode)
{
    RecordProbeEvent("awake:" + std::to_string(m_Value) + ":" + std::to_string(awakeMode));
}

void PersistentManagerFileTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterProbeClass(LoadProbe::s_TypeRecord, &Object::s_TypeRecord,
                       &ProduceInstanceOf<LoadProbe>, "LoadProbe", kLoadProbeClassId);
    RegisterProbeClass(ProbeComponent::s_TypeRecord, &Velta::Component::s_TypeRecord,
                       &ProduceInstanceOf<ProbeComponent>, "ProbeComponent",
                       kProbeComponentClassId);
    RegisterProbeClass(ProbeScript::s_TypeRecord, &ProbeComponent::s_TypeRecord,
                       &ProduceInstanceOf<ProbeScript>, "ProbeScript", kProbeScriptClassId);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    DestroyPersistentManager();
    m_CreatedFileSystem = FileSystemInstance() == nullptr;
    FileSystemRegistry::Create();
    ProbeEvents().clear();
    LoadProbe::s_DereferenceOnAwake = 0;
    LoadProbe::s_DestroyOnAwake = 0;
    static std::atomic<int> counter{0};
    m_Folder =
        (std::filesystem::temp_directory_path() /
         ("velta-persistent-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
            .string();
    std::filesystem::create_directories(m_Folder);
}

void PersistentManagerFileTest::TearDown()
{
    DestroyPersistentManager();
    DeleteAllProbes();
    ActivationOverrideTable::Instance().Clear();
    std::filesystem::remove_all(m_Folder);
    if (m_CreatedFileSystem)
        FileSystemRegistry::Destroy();
    CleanupObjectModel();
}

void PersistentManagerFileTest::DeleteAllProbes()
{
    const std::set<Object*> probes = LiveProbes();
    for (Object* probe : probes)
    {
        const InstanceIdMap* map = GetInstanceIdMap();
        if (map != nullptr && map->Find(probe->GetInstanceID()) == probe)
            DeleteObjectAndFree(probe);
        else
            DestroyAndFreeUnregistered(probe);
    }
}

std::string PersistentManagerFileTest::WriteProbeFile(const std::string& name,
                                                      const std::vector<StoredProbe>& probes,
                                                      const std::vector<std::string>& externals)
{
    const std::string path = PathInFolder(name);
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t index = manager.InsertFileIndex(path.c_str());
    SerializedFileWriter writer(index);
    for (const std::string& external : externals)
    {
        manager.AddExternalReference(index, external.c_str());
        ExternalReference reference;
        reference.pathName = external;
        writer.AddExternalReference(reference);
    }
    std::vector<Object*> written;
    for (const StoredProbe& stored : probes)
    {
        const std::int32_t id = manager.InstanceIdOfFileObject(path.c_str(), stored.localId);
        Object* object = ProduceObject(*stored.type, id, kMemBaseObject, kCreateObjectDefault);
        if (auto* probe = dynamic_cast<LoadProbe*>(object))
        {
            probe->m_Value = stored.value;
            if (stored.otherLocalId != 0)
            {
                const std::string& otherPath =
                    stored.otherFile == 0 ? path : externals[std::size_t(stored.otherFile - 1)];
                probe->m_Other.SetInstanceID(
                    manager.InstanceIdOfFileObject(otherPath.c_str(), stored.otherLocalId));
            }
        }
        else if (auto* component = dynamic_cast<ProbeComponent*>(object))
        {
            component->m_Value = stored.value;
        }
        EXPECT_TRUE(writer.AddObject(*object));
        written.push_back(object);
    }
    EXPECT_TRUE(writer.WriteToFile(path.c_str()));
    for (Object* object : written)
        DeleteObjectAndFree(object);
    DestroyPersistentManager();
    return path;
}

void PersistentManagerFileTest::WriteBytes(const std::string& path,
                                           const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> PersistentManagerFileTest::ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}
