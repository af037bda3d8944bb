#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh temporary folder and a file system registry for each test (the registry is left
// alone when someone else made it).
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_CreatedRegistry = FileSystemInstance() == nullptr;
        FileSystemRegistry::Create();
        char pattern[] = "/tmp/velta-fs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        if (m_CreatedRegistry)
            FileSystemRegistry::Destroy();
    }

    // The absolute path of a name inside the test's folder.
    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }
    basic_string EnginePath(const std::string& name) const
    {
        return basic_string(PathOf(name).c_str());
    }

    void WriteFile(const std::string& name, const std::string& contents) const
    {
        FILE* file = std::fopen(PathOf(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }

    void MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(PathOf(name));
    }

    std::string m_Folder;
    bool m_CreatedRegistry = false;
};
