#include "Runtime/Web/DownloadHandlerBuffer.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstring>

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(kMemWebRequest) {}

std::size_t DownloadHandlerBuffer::ReceiveData(const void* bytes, std::size_t length)
{
    const std::size_t oldSize = m_Data.size();
    const std::size_t needed = oldSize + length;
    if (m_Data.capacity() < needed)
        m_Data.Reserve(std::max<std::size_t>(m_Data.capacity() * 2, needed));
    m_Data.Resize(needed, true);
    if (length != 0)
        std::memcpy(m_Data.data() + oldSize, bytes, length);
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::OnContentLength(std::uint64_t length)
{
    if (m_Data.capacity() < length)
        m_Data.Reserve(std::size_t(length));
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    if (m_Data.capacity() == 0)
        return 0.0f;
    return std::min(1.0f, float(double(m_Data.size()) / double(m_Data.capacity())));
}
