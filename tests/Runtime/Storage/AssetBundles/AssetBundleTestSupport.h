#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleClassRegistration.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A fresh object model with the engine classes and the bundle classes.
class AssetBundleObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterAssetBundleClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }

    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        CleanupObjectModel();
    }

    template <class T>
    T* Make()
    {
        Object* object = ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    std::vector<Object*> m_Objects;
};

// Bundles a test left loaded go the way a player unloads them; bundles without an archive
// only leave the registry.
inline void UnloadLeftoverBundles()
{
    std::vector<Object*> bundles;
    CollectObjectsOfTypeRecord(AssetBundle::s_TypeRecord, bundles, false);
    for (Object* object : bundles)
    {
        auto* bundle = static_cast<AssetBundle*>(object);
        if (bundle->GetArchiveReader() != nullptr)
            UnloadAssetBundle(bundle, true);
        else
            GetAssetBundleManager().UnregisterBundle(bundle);
    }
}

// Builds stored object data by hand in either byte order.
class StoredBytes
{
public:
    explicit StoredBytes(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    template <class T>
    StoredBytes& Put(T value)
    {
        if constexpr (sizeof(T) > 1)
            if (m_BigEndian)
                SwapEndianBytes(value);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    // i32 length, the characters, zeros up to a multiple of 4.
    StoredBytes& String(const char* text)
    {
        const auto length = static_cast<std::int32_t>(std::strlen(text));
        Put(length);
        bytes.insert(bytes.end(), text, text + length);
        return Align();
    }
    StoredBytes& Reference(std::int32_t fileId, std::int64_t pathId = 0)
    {
        return Put(fileId).Put(pathId);
    }
    StoredBytes& Raw(std::initializer_list<std::uint8_t> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    StoredBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    bool m_BigEndian;
};

inline std::vector<std::uint8_t> ToVector(const dynamic_array<std::uint8_t>& bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
