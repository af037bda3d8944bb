#include "Runtime/Web/DownloadHandlerTexture.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"

DownloadHandlerTexture::DownloadHandlerTexture(bool readable) : m_Readable(readable)
{
}

Texture2D* DownloadHandlerTexture::GetTexture()
{
    if (m_TextureMade || !IsDone())
        return m_Texture.Get();
    m_TextureMade = true;
    Object* object = ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* texture = static_cast<Texture2D*>(object);
    texture->ResetToDefaults();
    if (!LoadImageIntoTexture(*texture, GetData(), static_cast<std::size_t>(GetDataLength()), false, !m_Readable))
    {
        DeleteObjectAndFree(texture);
        return nullptr;
    }
    m_Texture = PPtr<Texture2D>(texture);
    return texture;
}
