#include "tools/serialized-file-writer/TextureSourceImages.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool Flag(const rapidjson::Value& image, const char* name)
{
    const auto found = image.FindMember(name);
    return found != image.MemberEnd() && found->value.IsBool() && found->value.GetBool();
}

bool Integer(const rapidjson::Value& image, const char* name, int& value)
{
    const auto found = image.FindMember(name);
    if (found == image.MemberEnd() || !found->value.IsInt())
        return false;
    value = found->value.GetInt();
    return true;
}

// One decoded image file into the texture's image 0 (with mips rebuilt when asked).
bool DecodeFile(Texture2D& texture, const std::string& path, bool mipmaps, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes) || bytes.empty())
    {
        error = "\"image\": cannot read '" + path + "'";
        return false;
    }
    const std::uint8_t first = bytes[0];
    if (first != 0x89 && first != 0xFF)
    {
        error = "\"image\": '" + path + "' is neither a PNG nor a JPEG file";
        return false;
    }
    if (mipmaps)
        texture.InitStorage(1, 1, kTexFormatARGB32, Texture2D::kStorageMipmaps, 1, -1);
    dynamic_array<std::uint8_t> scratch(kMemTempAlloc);
    const bool decoded =
        first == 0x89
            ? DecodePngIntoTexture(texture, bytes.data(), bytes.size(), false, kTexFormatARGB32,
                                   scratch)
            : DecodeJpegIntoTexture(texture, bytes.data(), bytes.size(), false, kTexFormatRGB24,
                                    scratch);
    if (!decoded)
    {
        error = "\"image\": '" + path + "' does not decode";
        return false;
    }
    texture.RebuildMips();
    return true;
}

bool FillFaces(Cubemap& cube, const rapidjson::Value& faces, const std::string& folder,
               bool mipmaps, std::string& error)
{
    if (!faces.IsArray() || faces.Size() != 6)
    {
        error = "\"image\": \"faces\" must list six image files";
        return false;
    }
    for (rapidjson::SizeType face = 0; face < 6; ++face)
    {
        if (!faces[face].IsString())
        {
            error = "\"image\": \"faces\" must list six image files";
            return false;
        }
        Object* scratch = ProduceObject(Texture2D::s_TypeRecord, 0, kMemBaseObject,
                                        kCreateObjectDefault);
        Texture2D& image = *static_cast<Texture2D*>(scratch);
        const bool decoded = DecodeFile(image, folder + "/" + faces[face].GetString(), false, error);
        SharedTextureData* data = image.GetImageData();
        bool stored = decoded && data != nullptr;
        if (stored && face == 0)
            stored = cube.InitStorage(data->Width(), data->Height(), data->Format(),
                                      mipmaps ? Texture2D::kStorageMipmaps : 0, 6, -1);
        SharedTextureData* faceData = cube.GetImageData();
        stored = stored && faceData != nullptr && data->Width() == faceData->Width() &&
                 data->Height() == faceData->Height() && data->Format() == faceData->Format();
        if (stored)
            std::memcpy(faceData->Data() + std::int64_t(face) * faceData->ImageSize(), data->Data(),
                        std::size_t(TextureFormatCompressedSize(data->Width(), data->Height(),
                                                                data->Format())));
        DeleteObjectAndFree(scratch);
        if (!stored)
        {
            if (error.empty())
                error = "\"image\": the faces must be square images of one size and format";
            return false;
        }
    }
    cube.RebuildMips();
    return true;
}

bool FillTexels(Texture2D& texture, const rapidjson::Value& image, const std::string& folder,
                std::string& error)
{
    int width = 0, height = 0, format = 0;
    if (!Integer(image, "width", width) || !Integer(image, "height", height) ||
        !Integer(image, "format", format))
    {
        error = "\"image\": \"texels\" need \"width\", \"height\" and \"format\"";
        return false;
    }
    const std::string path = folder + "/" + image["texels"].GetString();
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes))
    {
        error = "\"image\": cannot read '" + path + "'";
        return false;
    }
    if (!texture.InitStorage(width, height, format, Flag(image, "mipmaps") ? 1 : 0, 1, -1))
    {
        error = "\"image\": the texture refuses " + std::to_string(width) + "x" +
                std::to_string(height) + " in format " + std::to_string(format);
        return false;
    }
    SharedTextureData* data = texture.GetImageData();
    if (std::int64_t(bytes.size()) != data->ImageSize())
    {
        error = "\"image\": '" + path + "' holds " + std::to_string(bytes.size()) +
                " bytes, the texture needs " + std::to_string(data->ImageSize());
        return false;
    }
    std::memcpy(data->Data(), bytes.data(), bytes.size());
    return true;
}
} // namespace

bool IsTextureImageAllowed(const Object& object)
{
    return object.Is<Texture2D>();
}

bool FillTextureImage(Object& object, const rapidjson::Value& image, const std::string& sourceFolder,
                      std::string& error)
{
    if (!image.IsObject())
    {
        error = "\"image\" must be an object";
        return false;
    }
    Texture2D& texture = static_cast<Texture2D&>(object);
    texture.ResetToDefaults();
    const bool mipmaps = Flag(image, "mipmaps");
    const auto file = image.FindMember("file");
    const auto faces = image.FindMember("faces");
    const auto texels = image.FindMember("texels");
    if (object.Is<Cubemap>())
    {
        if (faces == image.MemberEnd())
        {
            error = "\"image\": a Cubemap needs \"faces\"";
            return false;
        }
        return FillFaces(static_cast<Cubemap&>(object), faces->value, sourceFolder, mipmaps, error);
    }
    if (file != image.MemberEnd() && file->value.IsString())
        return DecodeFile(texture, sourceFolder + "/" + file->value.GetString(), mipmaps, error);
    if (texels != image.MemberEnd() && texels->value.IsString())
        return FillTexels(texture, image, sourceFolder, error);
    error = "\"image\" needs a \"file\", \"faces\" or \"texels\"";
    return false;
}

bool StreamTextureTexels(Object& object, const rapidjson::Value& image, const std::string& outputPath,
                         std::string& error)
{
    if (!Flag(image, "streamed"))
        return true;
    Texture2D& texture = static_cast<Texture2D&>(object);
    SharedTextureData* data = texture.GetImageData();
    if (data == nullptr || data->DataSize() == 0)
    {
        error = "\"image\": a streamed texture needs texels";
        return false;
    }
    const std::string resource = outputPath + ".resS";
    std::FILE* file = std::fopen(resource.c_str(), "ab");
    if (file == nullptr)
    {
        error = "\"image\": cannot write '" + resource + "'";
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long offset = std::ftell(file);
    const std::size_t size = std::size_t(data->ImageSize() * data->ImageCount());
    const bool written = std::fwrite(data->Data(), 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || offset < 0)
    {
        error = "\"image\": cannot write '" + resource + "'";
        return false;
    }
    const std::size_t slash = resource.find_last_of('/');
    texture.GetStreamData().path =
        (slash == std::string::npos ? resource : resource.substr(slash + 1)).c_str();
    texture.GetStreamData().offset = std::uint32_t(offset);
    texture.GetStreamData().size = std::uint32_t(size);
    texture.DropTexelsKeepingSizes();
    return true;
}
