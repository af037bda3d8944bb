#include "Runtime/Video/VideoDecodeMaterials.h"

void ReleaseDecodeMaterials()
{
    // No decode material is made yet: video pictures reach their textures through the movie
    // kit's own upload, so there is nothing to release.
}
