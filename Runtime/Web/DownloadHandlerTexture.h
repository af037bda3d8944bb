#pragma once

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"

class Texture2D;

// Keeps the bytes of a PNG or JPEG file; once the download is done, makes a texture of them
// on request, readable from the CPU or not.
class DownloadHandlerTexture : public DownloadHandlerBuffer
{
public:
    explicit DownloadHandlerTexture(bool readable);

    bool IsReadable() const { return m_Readable; }
    // The texture of the downloaded image, made on the first call after the download is done
    // (main thread); bytes that are no image leave the texture's placeholder picture, as an
    // image load does. Null before the download is done.
    Texture2D* GetTexture();

protected:
    ~DownloadHandlerTexture() override = default;

private:
    bool m_Readable;
    PPtr<Texture2D> m_Texture;
    bool m_TextureMade = false;
};
