#include "Runtime/Textures/SparseTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

TypeRecord SparseTexture::s_TypeRecord;

void SparseTexture::ReleaseBeforeDestroy()
{
    DropGpuTexture();
    Texture::ReleaseBeforeDestroy();
}

void SparseTexture::DropGpuTexture()
{
    if (!m_IsCreated)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DropTexture(m_TexID);
    m_IsCreated = false;
}

void SparseTexture::SetDescription(int width, int height, int mipCount, std::int32_t format)
{
    m_Width = width;
    m_Height = height;
    m_MipCount = mipCount;
    m_Format = format;
}

template <class TransferFunction>
void SparseTexture::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SparseTexture, Texture, TransferFields)
