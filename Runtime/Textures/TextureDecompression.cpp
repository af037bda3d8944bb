#include "Runtime/Textures/TextureDecompression.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/Services/ASTCDecoder.h"
#include "Runtime/GfxDevice/Services/DXTDecoder.h"
#include "Runtime/GfxDevice/Services/ETCDecoder.h"
#include "Runtime/GfxDevice/Services/PVRTCDecoder.h"
#include "Runtime/Shaders/GraphicsCaps.h"


namespace
{
const char* FamilyName(TextureFormat format)
{
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format == 24 || format == 25)
        return "BC6H/BC7";
    if (format == 26 || format == 27)
        return "BC4/BC5";
    if (format == 28 || format == 29)
        return "Crunch";
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format == 34)
        return "ETC";
    if (format == 35 || format == 36)
        return "ATC";
    if (format >= 41 && format <= 44)
        return "EAC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    if (format >= 48 && format <= 59)
        return "ASTC";
    return nullptr;
}
} // namespace

bool TextureFormatNeedsDecompression(TextureFormat format)
{
    return TextureFormatIsCompressed(format) && !GetGraphicsCaps().supportsTextureFormat[format];
}

bool DecompressTextureImage(TextureFormat source, TextureFormat /*target*/, int width, int height,
                            const void* blocks, int destinationWidth, int destinationHeight,
                            void* destination)
{
    switch (source)
    {
    case kTexFormatDXT1:
        DecodeDXT1(destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatDXT3:
        DecodeDXT3(destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatDXT5:
        DecodeDXT5(destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        DecodePVRTC(destination, blocks, width, height, destinationWidth, destinationHeight,
                    source <= kTexFormatPVRTC_RGBA2);
        return true;
    case kTexFormatETC_RGB4: // ETC1 blocks decode as ETC2 RGB blocks
    case kTexFormatETC2RGB:
        DecodeETC2RGB(destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatETC2RGBA1:
        DecodeETC2RGBA1(destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatETC2RGBA8:
        DecodeETC2RGBA8(destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    default: break;
    }
    if (source >= 48 && source <= 59)
    {
        // Each run of six: 4x4, 5x5, 6x6, 8x8, 10x10 and 12x12 blocks.
        static const int kBlockSides[6] = {4, 5, 6, 8, 10, 12};
        const int side = kBlockSides[(source - 48) % 6];
        return DecodeASTC(destination, blocks, width, height, destinationWidth, destinationHeight,
                          side, side);
    }
    return false;
}

void PrintDecompressionWarning(TextureFormat format)
{
    if (const char* family = FamilyName(format))
        PrintfToConsole("WARNING: %s texture format is not supported, decompressing texture\n",
                        family);
    else
        PrintfToConsole("WARNING: Compressed texture format (%d) is not supported, decompressing "
                        "texture\n",
                        format);
}
