#pragma once

#include "tests/Platform/iOS/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Object;
struct TypeRecord;

// A started object model with the engine's and the modules' classes, as the writer runs with,
// and a fresh folder for sources and outputs.
class SerializedFileSourceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const { return m_Folder.Path() + "/" + name; }
    void WriteText(const std::string& name, const std::string& text) const;
    std::string ReadText(const std::string& name) const;
    // The names in the folder, sorted.
    std::vector<std::string> FolderEntries() const;

    // Writes source as "source.json" and runs the writer on it; the error it gave, empty when
    // it wrote the output.
    std::string Run(const std::string& source, const std::string& output = "out");

    // A new object of the class, filled from the object of that path id in the written file.
    Object& ReadBack(const std::string& output, const TypeRecord& record, std::int64_t pathId);
    template <class T>
    T& ReadBack(const std::string& output, std::int64_t pathId)
    {
        return static_cast<T&>(ReadBack(output, T::s_TypeRecord, pathId));
    }

private:
    TemporaryFolder m_Folder;
    std::vector<Object*> m_ReadObjects;
};
