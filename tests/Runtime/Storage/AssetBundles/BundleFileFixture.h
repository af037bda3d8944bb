#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An asset of the test bundles: a value and a reference to another object. Its activations
// after loading are recorded as "<value>".
class BundleTestAsset : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    BundleTestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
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

    // The values of the assets activated after loading, in order.
    static std::vector<std::int32_t>& Activations();

protected:
    ~BundleTestAsset() override = default;
};

// Stands in for the script record class; activations are recorded as the negated value.
class BundleTestScript : public BundleTestAsset
{
public:
    static TypeRecord s_TypeRecord;
    using BundleTestAsset::BundleTestAsset;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
};

// Another asset class, for the class filter of asset loads.
class BundleOtherAsset : public BundleTestAsset
{
public:
    static TypeRecord s_TypeRecord;
    using BundleTestAsset::BundleTestAsset;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
};

// One object of a bundle's serialized file. References name local ids of the same file, or of
// the file of another bundle (otherBundleFile, the file's persistent path).
struct StoredBundleObject
{
    enum Kind
    {
        kAsset,
        kOther,
        kScript,
        kBundle,
    };
    StoredBundleObject(std::int64_t localId_, Kind kind_ = kAsset, std::int32_t value_ = 0,
                       std::int64_t otherLocalId_ = 0, std::string otherFile_ = std::string())
        : localId(localId_), kind(kind_), value(value_), otherLocalId(otherLocalId_),
          otherFile(std::move(otherFile_))
    {
    }

    std::int64_t localId;
    Kind kind;
    std::int32_t value;
    std::int64_t otherLocalId;
    std::string otherFile;
};

// What the bundle object of a test bundle holds.
struct StoredBundleContents
{
    struct Entry
    {
        std::string path;
        std::int64_t assetLocalId;
        std::int32_t preloadIndex;
        std::int32_t preloadSize;
        std::string assetFile; // empty: this bundle's file
    };
    std::string bundleName = "testbundle";
    std::vector<Entry> container;
    // Local ids in this file, or {file, id} pairs through preloadFiles (same index, empty: this
    // bundle's file).
    std::vector<std::int64_t> preload;
    std::vector<std::string> preloadFiles;
    std::vector<std::string> dependencies;
    std::uint32_t runtimeCompatibility = 1;
    bool streamedScenes = false;
};

struct ArchiveOptions
{
    std::uint32_t compression = 0;
    bool streamed = false;
    std::uint64_t chunkSize = 4096;
    bool typeTrees = true;
};

// A fresh object model with the engine, bundle and test classes, a file system registry, a
// fresh persistent manager and bundle registry, and a scratch folder for archives.
class BundleFileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The persistent path under which a bundle whose archive's first node is nodeName loads.
    static std::string BundleFilePath(const std::string& nodeName);

    // Writes a serialized file with the objects (a kBundle object gets the contents), as the
    // node nodeName of an archive file in the scratch folder; returns the archive's path. The
    // file is written under its load path, and every id it used is forgotten afterwards.
    std::string WriteBundleArchive(const std::string& archiveName, const std::string& nodeName,
                                   const std::vector<StoredBundleObject>& objects,
                                   const StoredBundleContents& contents,
                                   const ArchiveOptions& options = {},
                                   std::vector<std::uint8_t>* serializedBytes = nullptr);
    // An archive with the given nodes (name, flags) over some filler bytes.
    std::string WriteRawArchive(const std::string& archiveName,
                                const std::vector<std::pair<std::string, std::uint32_t>>& nodes);

    // A new operation with expected CRC crc, opened from the path. The caller releases it.
    AssetBundleLoadFromAsyncOperation* Open(const std::string& archivePath, int* openResult,
                                            std::uint32_t crc = 0);
    // Opens and integrates; the bundle or null.
    AssetBundle* Load(const std::string& archivePath, std::int32_t* result = nullptr,
                      bool checkCompatibility = true);

    bool IsMounted() const;

    std::string m_Folder;
    bool m_CreatedRegistry = false;
};
