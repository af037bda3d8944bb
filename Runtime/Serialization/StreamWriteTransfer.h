#pragma once

#include "Runtime/Serialization/CachedBlockWriter.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

// The build target a write is made for; the engine always writes for the running platform.
struct TransferTarget
{
    std::int32_t platform = -2;
    std::int32_t subTarget = 0;
};

// Writes the fields as packed binary in the native byte order: no names, no tags, nothing
// between fields but the alignment points the transfer functions ask for.
//
//     StreamWriteTransfer transfer(flags);
//     transfer.GetCachedWriter().InitWrite(writer);
//     object.TransferWrite(transfer);
//     bool written = transfer.GetCachedWriter().CompleteWriting();
class StreamWriteTransfer : public TransferBase
{
public:
    explicit StreamWriteTransfer(TransferFlags flags, TransferTarget target = TransferTarget())
        : TransferBase(flags), m_Target(target)
    {
    }

    static constexpr bool IsWriting() { return true; }

    CachedBlockWriter& GetCachedWriter() { return m_Writer; }
    TransferTarget GetTarget() const { return m_Target; }

    template <class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags /*metaFlags*/ = kMetaNone)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(const T& data)
    {
        m_Writer.WriteValue(data);
    }

    void TransferString(const basic_string& data)
    {
        WriteArraySize(static_cast<std::int32_t>(data.size()));
        m_Writer.WriteRaw(data.c_str(), data.size());
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        WriteArraySize(static_cast<std::int32_t>(data.size()));
        if constexpr (kIsContiguousBasicArrayElement<Element>)
        {
            if (!data.empty())
                m_Writer.WriteRaw(data.data(), data.size() * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        WriteArraySize(static_cast<std::int32_t>(data.size()));
        for (auto& entry : data)
        {
            auto key = entry.first;
            Transfer(key, "first");
            Transfer(entry.second, "second");
        }
    }

    void WriteArraySize(std::int32_t count) { m_Writer.WriteValue(count); }
    // The bytes, then alignment to 4.
    void WriteBytesAligned(std::uint32_t length, const void* source)
    {
        m_Writer.WriteRaw(source, length);
        m_Writer.Align4();
    }
    void Align() { m_Writer.Align4(); }

private:
    CachedBlockWriter m_Writer;
    TransferTarget m_Target;
};
