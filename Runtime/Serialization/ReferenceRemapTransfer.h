#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

// Visits only the object references of an object: each reference's instance id goes to the
// functor with the current meta flags (those of the field and of every field around it) and,
// when the transfer writes back, the answer replaces the reference. Values that cannot hold
// references are not visited.
//
//     ReferenceRemapTransfer transfer(flags, true);
//     transfer.SetGenerateIDFunctor(&remapper);
//     object.TransferRemapReferences(transfer);
class ReferenceRemapTransfer : public TransferBase
{
public:
    ReferenceRemapTransfer(TransferFlags flags, bool writeBack);

    static constexpr bool IsReferenceRemap() { return true; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    // The functor's results replace the references.
    bool IsWriteBack() const { return m_WriteBack; }

    // Pushes (metaFlags | top of the stack) and makes it current.
    void PushMetaFlags(TransferMetaFlags metaFlags);
    void PopMetaFlags();
    TransferMetaFlags GetMetaFlags() const { return m_CurrentMetaFlags; }

    // One object reference, given by its instance id: handed to the functor with the current
    // meta flags; stored back when the transfer writes back.
    void TransferInstanceId(std::int32_t& instanceId);

    template <class T>
    void Transfer(T& data, const char* /*name*/, TransferMetaFlags metaFlags = kMetaNone)
    {
        if constexpr (SerializeTraits<T>::kMightContainReferences)
        {
            if (metaFlags != kMetaNone)
                PushMetaFlags(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != kMetaNone)
                PopMetaFlags();
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }
    void TransferString(basic_string&) {}

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        if constexpr (SerializeTraits<typename Container::value_type>::kMightContainReferences)
            for (auto& element : data)
                Transfer(element, "data");
    }

    // Map keys cannot be replaced in place: they are visited, the values are remapped.
    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        for (auto& entry : data)
        {
            auto key = entry.first;
            Transfer(key, "first");
            Transfer(entry.second, "second");
        }
    }

    void Align() {}

private:
    GenerateIDFunctor* m_Functor;
    dynamic_array<TransferMetaFlags> m_MetaFlagStack;
    TransferMetaFlags m_CurrentMetaFlags;
    bool m_WriteBack;
};
