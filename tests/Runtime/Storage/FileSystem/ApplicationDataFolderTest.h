#pragma once

#include "Platform/iOS/ApplicationDataFolder.h"
#include "tests/Runtime/Storage/FileSystem/FileSystemTestFixture.h"

// The file system fixture with the application data folder pointed at the test's folder, so
// that the caches and the device folders under it lie there.
class ApplicationDataFolderTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        SetApplicationDataFolder(m_Folder);
    }
    void TearDown() override
    {
        SetApplicationDataFolder("");
        FileSystemTest::TearDown();
    }
};
