#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/ScriptApi/Serialization/ScriptFieldTestClasses.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// Little-endian (or, with swapped set, byte-reversed) stream bytes built by hand.
class StreamBytes
{
public:
    explicit StreamBytes(bool swapped = false) : m_Swapped(swapped) {}

    StreamBytes& I32(std::int32_t value) { return Scalar(value); }
    StreamBytes& I64(std::int64_t value) { return Scalar(value); }
    StreamBytes& I16(std::int16_t value) { return Scalar(value); }
    StreamBytes& F32(float value) { return Scalar(value); }
    StreamBytes& F64(double value) { return Scalar(value); }
    StreamBytes& U8(std::uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    StreamBytes& Text(const std::string& text)
    {
        I32(static_cast<std::int32_t>(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return Align();
    }
    StreamBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const ByteVector& Get() const { return m_Bytes; }

private:
    template <class T>
    StreamBytes& Scalar(T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(raw[m_Swapped ? sizeof(T) - 1 - i : i]);
        return *this;
    }

    ByteVector m_Bytes;
    bool m_Swapped;
};

class ScriptFieldTransferTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        Game::RegisterScriptFieldTestClasses();
        ScriptingBridgeTest::SetUp();
    }

    static ByteVector Write(ScriptingObject* instance, TransferFlags flags = 0)
    {
        dynamic_array<std::uint8_t> storage;
        MemoryCacheWriter writer(storage);
        StreamWriteTransfer transfer(flags);
        transfer.GetCachedWriter().InitWrite(writer);
        TransferScriptInstance(transfer, instance, ScriptingClassOfObject(instance), nullptr);
        transfer.GetCachedWriter().CompleteWriting();
        return ByteVector(storage.begin(), storage.end());
    }

    // Reads the bytes into the instance; returns the position the read ended at.
    template <class ReadTransfer>
    static std::uint64_t Read(const ByteVector& bytes, ScriptingObject* instance, TransferFlags flags = 0)
    {
        dynamic_array<std::uint8_t> storage;
        storage.Resize(bytes.size());
        if (!bytes.empty())
            std::memcpy(storage.data(), bytes.data(), bytes.size());
        MemoryCacheReader reader(storage);
        ReadTransfer transfer(flags);
        transfer.GetCachedReader().InitRead(reader, 0, storage.size());
        TransferScriptInstance(transfer, instance, ScriptingClassOfObject(instance), nullptr);
        return transfer.GetCachedReader().EndRead();
    }

    // The instance's tree under a behaviour root.
    static TypeTree BuildTree(ScriptingObject* instance)
    {
        TypeTree tree;
        TypeTreeBuildTransfer transfer(tree, 0, nullptr, 0);
        transfer.BeginNode("Base", "QuenixBehaviour", nullptr, 0);
        TransferScriptInstance(transfer, instance, ScriptingClassOfObject(instance), nullptr);
        transfer.EndNode();
        return tree;
    }

    // Reads the bytes stored with the tree into the instance.
    static void GuidedRead(const TypeTree& tree, const ByteVector& bytes, ScriptingObject* instance,
                           TransferFlags flags = 0)
    {
        dynamic_array<std::uint8_t> storage;
        storage.Resize(bytes.size());
        if (!bytes.empty())
            std::memcpy(storage.data(), bytes.data(), bytes.size());
        MemoryCacheReader reader(storage);
        TypeTreeSafeReadTransfer transfer;
        transfer.SetupRead(tree.Root(), 0, storage.size(), flags, kMemTempAlloc).InitRead(reader, 0, storage.size());
        if (transfer.BeginNode("Base", "QuenixBehaviour", nullptr, 0) != kSafeReadFieldAbsent)
        {
            TransferScriptInstance(transfer, instance, ScriptingClassOfObject(instance), nullptr);
            transfer.EndNode();
        }
        transfer.GetCachedReader().EndRead();
    }

    static std::string ToJson(ScriptingObject* instance, TransferFlags flags = 0)
    {
        JsonWriteTransfer transfer(flags);
        TransferScriptInstance(transfer, instance, ScriptingClassOfObject(instance), nullptr);
        basic_string text;
        transfer.OutputToString(text, 0);
        return std::string(text.c_str(), text.size());
    }

    static void FromJson(const std::string& text, ScriptingObject* instance, TransferFlags flags = 0)
    {
        JsonReadTransfer transfer(text.c_str(), flags, kMemTempAlloc);
        TransferScriptInstance(transfer, instance, ScriptingClassOfObject(instance), nullptr);
    }

    static std::size_t CountLogged(std::uint32_t flag, const std::string& containing)
    {
        std::size_t count = 0;
        for (const LoggedEntry& entry : Logged())
            if ((entry.modeFlags & flag) != 0 && entry.text.find(containing) != std::string::npos)
                ++count;
        return count;
    }
};
