#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>

namespace VeltaEngine::CloudWebService
{
// Replaces a file's content with what is appended, passed on in large pieces, so a long text
// made of many small parts is written without being gathered in memory first. The file is
// created, or made, readable and writable by its owner only.
class PrivateFileWriter
{
public:
    explicit PrivateFileWriter(const basic_string& path);
    ~PrivateFileWriter();
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    void Append(const char* bytes, std::size_t length);
    // Writes what is left and closes the file; true when every byte was written.
    bool Close();

private:
    bool WriteOut(const char* bytes, std::size_t length);
    void Flush();

    int m_File = -1;
    bool m_Written = false;
    std::size_t m_Used = 0;
    char m_Buffer[64 * 1024];
};
} // namespace VeltaEngine::CloudWebService
