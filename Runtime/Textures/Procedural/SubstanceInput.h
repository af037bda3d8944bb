#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

class Texture2D;

// Flag bits of a procedural material input.
enum SubstanceInputFlags : std::uint32_t
{
    kSubstanceInputNoHint = 0x1,
    kSubstanceInputModified = 0x2,
    kSubstanceInputHintRequested = 0x4,
    kSubstanceInputPushPending = 0x8,
    kSubstanceInputClamp = 0x10,
};

// The value of an input: up to four scalars (as many as its kind has) and a texture.
struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* TypeName() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One allowed value of an enumeration input.
struct SubstanceEnumItem
{
    std::int32_t value = 0;
    basic_string text{kMemString};

    static const char* TypeName() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A named input of a procedural material: its caller-facing type (7 an enumeration, 8 a
// texture), its value, the kit's type (internalType: 0-3 one to four floats, 4 an integer,
// 5 an image, 6 and 7 no value, 8-10 two to four integers), where it sits in the kit, its clamp
// range, flags, the outputs it alters and the items of an enumeration.
struct SubstanceInput
{
    static constexpr std::int32_t kTypeEnum = 7;
    static constexpr std::int32_t kTypeTexture = 8;

    basic_string name{kMemString};
    basic_string label{kMemString};
    basic_string group{kMemString};
    basic_string visibleIf{kMemString};
    std::int32_t type = 1;
    SubstanceValue value;
    std::int32_t internalType = 0;
    std::uint32_t internalIndex = 0;
    std::uint32_t internalIdentifier = 0;
    // The UID in the current linked graph (run time only): the identifier, renamed when the
    // linker met it twice.
    std::uint32_t linkedIdentifier = 0;
    std::vector<basic_string> componentLabels;
    float minimum = std::numeric_limits<float>::lowest();
    float maximum = std::numeric_limits<float>::max();
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    std::uint32_t flags = kSubstanceInputPushPending;
    std::set<std::uint32_t> alteredTexturesUID;

    static const char* TypeName() { return "SubstanceInput"; }
    // The stored form; every reader marks the input to be pushed at the next generation.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Value components of a kit input type: 1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4 for types 0-10, and
// 0 for any other.
int SubstanceComponentCount(std::int32_t internalType);
bool IsSubstanceIntegerType(std::int32_t internalType);
// The value the input would store for `values`: an enumeration keeps a value among its items
// (else its first item's), clamped inputs stay in their range, integers are rounded.
void NormalizeSubstanceInputValue(const SubstanceInput& input, float (&values)[4]);
