#include "Runtime/GfxDevice/opengles/VertexDeclarationCacheGLES.h"

#include <cstring>

VertexDeclarationCacheGLES::VertexDeclarationCacheGLES() = default;
VertexDeclarationCacheGLES::~VertexDeclarationCacheGLES() = default;

VertexDeclaration* VertexDeclarationCacheGLES::Lookup(const VertexChannelsInfo& channels)
{
    std::array<std::uint8_t, sizeof(VertexChannelsInfo)> key;
    std::memcpy(key.data(), &channels, sizeof channels);
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Declarations.find(key);
    if (found == m_Declarations.end())
        found = m_Declarations
                    .emplace(std::move(key), std::make_unique<VertexDeclarationGLES>(channels))
                    .first;
    return found->second.get();
}

void VertexDeclarationCacheGLES::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Declarations.clear();
}

std::size_t VertexDeclarationCacheGLES::Size() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Declarations.size();
}
