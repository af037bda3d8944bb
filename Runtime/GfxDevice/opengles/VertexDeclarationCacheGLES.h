#pragma once

#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <array>

// The GL ES device's declaration: the channel layout as given.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    using VertexDeclaration::VertexDeclaration;
};

// The vertex declarations of the GL ES device, one per distinct channel layout; a declaration
// stays valid until the cache is emptied. Lookups may come from several threads.
class VertexDeclarationCacheGLES
{
public:
    VertexDeclarationCacheGLES();
    ~VertexDeclarationCacheGLES();

    VertexDeclaration* Lookup(const VertexChannelsInfo& channels);
    void Clear();
    std::size_t Size() const;

private:
    mutable std::mutex m_Mutex;
    std::map<std::array<std::uint8_t, sizeof(VertexChannelsInfo)>, std::unique_ptr<VertexDeclarationGLES>> m_Declarations;
};
