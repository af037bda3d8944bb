#include "Runtime/Web/Cloud/PrivateFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace VeltaEngine::CloudWebService
{
PrivateFileWriter::PrivateFileWriter(const basic_string& path)
    : m_File(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600))
{
    m_Written = m_File >= 0 && fchmod(m_File, 0600) == 0;
}

PrivateFileWriter::~PrivateFileWriter()
{
    if (m_File >= 0)
        close(m_File);
}

bool PrivateFileWriter::WriteOut(const char* bytes, std::size_t length)
{
    while (length > 0)
    {
        const ssize_t count = write(m_File, bytes, length);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        length -= std::size_t(count);
    }
    return true;
}

void PrivateFileWriter::Flush()
{
    if (m_Written && m_Used > 0)
        m_Written = WriteOut(m_Buffer, m_Used);
    m_Used = 0;
}

void PrivateFileWriter::Append(const char* bytes, std::size_t length)
{
    if (m_Used + length > sizeof(m_Buffer))
        Flush();
    if (length > sizeof(m_Buffer))
    {
        if (m_Written)
            m_Written = WriteOut(bytes, length);
        return;
    }
    std::memcpy(m_Buffer + m_Used, bytes, length);
    m_Used += length;
}

bool PrivateFileWriter::Close()
{
    if (m_File < 0)
        return false;
    Flush();
    const bool closed = close(m_File) == 0;
    m_File = -1;
    return closed && m_Written;
}
} // namespace VeltaEngine::CloudWebService
