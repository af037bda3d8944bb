#pragma once

#include <cstdint>
#include <vector>

// Package bytes as the substance kit reads them, for tests.
struct TestPackageInput
{
    std::uint32_t uid;
    std::uint8_t internalType;
    std::uint8_t role = 0;
};

struct TestPackageOutput
{
    std::uint32_t uid;
    std::uint8_t rule;
    std::uint8_t inputSlot;
    std::uint8_t log2Width;
    std::uint8_t log2Height;
};

inline void PutTestU32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

inline std::vector<std::uint8_t> SubstancePackageBytes(const std::vector<TestPackageInput>& inputs,
                                                       const std::vector<TestPackageOutput>& outputs)
{
    std::vector<std::uint8_t> bytes = {'S', 'B', 'S', 1, std::uint8_t(inputs.size()),
                                       std::uint8_t(outputs.size())};
    for (const TestPackageInput& input : inputs)
    {
        PutTestU32(bytes, input.uid);
        bytes.insert(bytes.end(), {input.internalType, input.role, 0, 0});
    }
    for (const TestPackageOutput& output : outputs)
    {
        PutTestU32(bytes, output.uid);
        bytes.insert(bytes.end(), {output.rule, output.inputSlot, output.log2Width, output.log2Height});
    }
    return bytes;
}
