#pragma once

#include <rapidjson/document.h>

#include <string>

class Object;

// The texels of texture objects given by files beside the source instead of by fields:
//   "image": {"file": "textures/grass.png", "mipmaps": true}  a PNG or JPEG for a Texture2D,
//   "image": {"faces": [six PNG or JPEG files], "mipmaps": false}  the faces of a Cubemap,
//   "image": {"texels": "textures/x.pvr", "width": 8, "height": 8, "format": 33, "mipmaps": false}
//            stored bytes in the given format (a compressed one, for example),
//   "image": {..., "streamed": true}  the texels go to "<output>.resS" and the texture keeps
//            only where they lie.
// Paths are relative to the source's folder.
bool IsTextureImageAllowed(const Object& object);
// Before the fields are filled: gives the texture its storage and texels.
bool FillTextureImage(Object& object, const rapidjson::Value& image, const std::string& sourceFolder,
                      std::string& error);
// After the fields: moves the texels of a streamed texture into the output's resource file,
// appending them at its end.
bool StreamTextureTexels(Object& object, const rapidjson::Value& image, const std::string& outputPath,
                         std::string& error);
