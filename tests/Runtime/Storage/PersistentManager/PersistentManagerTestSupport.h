#pragma once

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

inline constexpr std::int32_t kLoadProbeClassId = 20301;
inline constexpr std::int32_t kProbeComponentClassId = 20302;
inline constexpr std::int32_t kProbeScriptClassId = 20303;

// What the probes saw, in order: "awake:<value>:<mode>", "prepare:<value>".
std::vector<std::string>& ProbeEvents();

// An asset with a value and a reference to another object; it logs its after-load calls.
class LoadProbe : public Object
{
public:
    static TypeRecord s_TypeRecord;
    LoadProbe(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void PrepareOnLoadThread() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_Value = 0;
    PPtr<Object> m_Other;
    // Object the probe dereferences while it is activated (0: none).
    static std::int32_t s_DereferenceOnAwake;
    // Object the probe destroys while it is activated (0: none).
    static std::int32_t s_DestroyOnAwake;
    // The destroy-blocking state the last activation saw.
    static std::uint32_t s_BlockingOnAwake;

protected:
    ~LoadProbe() override;
};

// A component probe (activated after assets) and a class the tests move into the script bucket.
class ProbeComponent : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;
    ProbeComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    std::int32_t m_Value = 0;

protected:
    ~ProbeComponent() override;
};

class ProbeScript : public ProbeComponent
{
public:
    static TypeRecord s_TypeRecord;
    using ProbeComponent::ProbeComponent;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
};

// A fresh object model with the engine classes and the probes, a fresh persistent manager and
// a scratch folder for the files a test writes.
class PersistentManagerFileTest : public ::testing::Test
{
protected:
    struct StoredProbe
    {
        std::int64_t localId;
        std::int32_t value;
        // The reference to store: a local id in this file, or in externals[otherFile - 1].
        std::int64_t otherLocalId = 0;
        std::int32_t otherFile = 0;
        const TypeRecord* type = &LoadProbe::s_TypeRecord;
    };

    void SetUp() override;
    void TearDown() override;

    // Writes a serialized file of probes with the file writer, then forgets every id it used,
    // so that the test meets the file as a player would.
    std::string WriteProbeFile(const std::string& name, const std::vector<StoredProbe>& probes,
                               const std::vector<std::string>& externals = {});
    std::string PathInFolder(const std::string& name) const { return m_Folder + "/" + name; }
    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> ReadBytes(const std::string& path);

    // Deletes every probe still alive, mapped or not.
    static void DeleteAllProbes();

    std::string m_Folder;
    bool m_CreatedFileSystem = false;
};
