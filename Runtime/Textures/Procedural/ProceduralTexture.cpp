#include "Runtime/Textures/Procedural/ProceduralTexture.h"

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

TypeRecord ProceduralTexture::s_TypeRecord;

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_BakedData(label)
{
}

// Device copies are made by the generation, which is not part of this build yet: the texture
// has nothing of its own to drop or re-create.
void ProceduralTexture::UnloadFromGfxDevice(bool /*forceUnloadAll*/) {}

void ProceduralTexture::ReloadToGfxDevice() {}

bool ProceduralTexture::ExtractImage(ImageView& /*destination*/, int /*blitMode*/,
                                     bool /*useNearestMip*/, int /*imageIndex*/) const
{
    return false;
}

template <class TransferFunction>
void ProceduralTexture::TransferFields(TransferFunction& transfer)
{
    PPtr<ProceduralMaterial> material(m_SubstanceMaterial);
    transfer.Transfer(material, "m_SubstanceMaterial");
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_SubstanceMaterial = material.GetInstanceID();
    }
    else
    {
        if constexpr (TransferFunction::IsReading())
            m_SubstanceMaterial = material.GetInstanceID();
        transfer.Transfer(m_Output.uidPair, "m_SubstanceTextureUID");
        transfer.Transfer(m_Output.type, "Type");
        transfer.Transfer(m_Output.alphaSource, "AlphaSource");
        transfer.Transfer(m_Output.alphaSourceUIDPair, "m_AlphaSourceUID");
        transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
        transfer.Align();
        transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Output.format, "Format");
    }
    // Formats past the last one known fall back to the first.
    if (std::uint32_t(m_Output.format) > 3u)
        m_Output.format = 0;
    if constexpr (!TransferFunction::IsReferenceRemap())
    {
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_TextureParameters, "m_TextureParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
}

DEFINE_FIELD_TRANSFERS(ProceduralTexture, Texture, TransferFields)
