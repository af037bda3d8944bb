#pragma once

#include "Runtime/Serialization/SerializeTraits.h"

#include <utility>
#include <vector>

// A list of pairs stored as a map ("map" of "pair"), kept in stream order so that readers can
// decide which of two equal keys wins.
template <class Key, class Value>
struct SerializedPairList
{
    std::vector<std::pair<Key, Value>> pairs;
};

template <class Key, class Value>
struct SerializeTraits<SerializedPairList<Key, Value>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = SerializeTraits<Key>::kMightContainReferences ||
                                                    SerializeTraits<Value>::kMightContainReferences;

    static const char* TypeName() { return "map"; }

    template <class TransferFunction>
    static void Transfer(SerializedPairList<Key, Value>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.pairs);
    }
};
