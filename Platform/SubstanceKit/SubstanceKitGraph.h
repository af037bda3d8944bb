#pragma once

#include "Platform/SubstanceKit/SubstanceKit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The graph the linker builds and the engine computes: inputs, computed nodes (a package's
// outputs) and the shuffled outputs made from them.
struct SubstanceKitGraphInput
{
    std::uint32_t uid = 0;
    std::uint8_t internalType = 0;
    std::uint8_t role = kSubstanceKitRolePlain;
    bool constant = false;
    std::int32_t constantValues[4] = {0, 0, 0, 0};
};

struct SubstanceKitGraphNode
{
    static constexpr std::uint16_t kNoInput = 0xFFFF;

    std::uint32_t uid = 0;
    std::uint8_t rule = kSubstanceKitRuleFill;
    // Index into the graph's inputs, kNoInput for none.
    std::uint16_t input = kNoInput;
    std::uint8_t log2Width = 0;
    std::uint8_t log2Height = 0;
};

struct SubstanceKitGraphOutput
{
    std::uint32_t uid = 0;
    std::uint32_t format = kSubstanceKitFormatRGBA8;
    std::int32_t mipmaps = 0;
    SubstanceKitChannelRecord channels{};
    // The node the output was shuffled for; selection goes by it.
    std::uint32_t baseUID = 0;
    bool selected = false;
};

struct SubstanceKitGraph
{
    std::vector<SubstanceKitGraphInput> inputs;
    std::vector<SubstanceKitGraphNode> nodes;
    std::vector<SubstanceKitGraphOutput> outputs;

    const SubstanceKitGraphNode* FindNode(std::uint32_t uid) const;
    const SubstanceKitGraphOutput* FindOutput(std::uint32_t uid) const;
    bool HasUID(std::uint32_t uid) const;
    // A UID in use neither here nor in `incoming`: the largest in use plus one, or after the
    // largest possible UID the first free one from 1.
    std::uint32_t FreshUID(const SubstanceKitGraph* incoming = nullptr) const;
};

inline constexpr int kSubstanceKitMaxLog2Size = 12;

// Reads a package; false (with the thread's error text) when any byte is out of place.
bool ParseSubstanceKitPackage(const void* bytes, std::size_t size, SubstanceKitGraph& graph);
// Reads a linked block; false (with the error text) when it is damaged.
bool ParseSubstanceKitLinkedBlock(const void* bytes, std::size_t size, SubstanceKitGraph& graph);
// The linked block of the graph's inputs, nodes and selected outputs.
std::vector<std::uint8_t> WriteSubstanceKitLinkedBlock(const SubstanceKitGraph& graph);

// Sets the calling thread's error text and returns the code.
int SubstanceKitFail(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
