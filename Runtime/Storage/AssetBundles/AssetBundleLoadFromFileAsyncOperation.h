#pragma once

#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include <cstdint>

// Loads a bundle from a file, from an offset to the end: in place when the archive can be read
// at random, otherwise converted like a stream.
class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    static constexpr std::uint64_t kReadChunkSize = 131072;

    explicit AssetBundleLoadFromFileAsyncOperation(const basic_string& name);

    // The whole load, synchronously.
    void Execute();

    void SetPath(const basic_string& path) { m_Path = path; }
    const basic_string& GetPath() const { return m_Path; }
    void SetOffset(std::uint64_t offset) { m_Offset = offset; }
    std::uint64_t GetOffset() const { return m_Offset; }

protected:
    ~AssetBundleLoadFromFileAsyncOperation() override = default;

    bool ConvertFromFile();

    basic_string m_Path;
    std::uint64_t m_Offset = 0;
};
