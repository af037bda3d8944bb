#pragma once

// Software decoders of ETC2 and EAC blocks into 32-bit RGBA pixels (R, G, B, A bytes), for
// devices that cannot sample those formats. The source holds rows of ceil(width / 4) blocks
// (8 bytes each, 16 for RGBA8: the EAC alpha block, then the colour block); destination rows
// are destinationWidth x 4 bytes, and blocks are clipped to the destination size.
void DecodeETC2RGB(void* destination, const void* blocks, int width, int height,
                   int destinationWidth, int destinationHeight);
void DecodeETC2RGBA1(void* destination, const void* blocks, int width, int height,
                     int destinationWidth, int destinationHeight);
void DecodeETC2RGBA8(void* destination, const void* blocks, int width, int height,
                     int destinationWidth, int destinationHeight);
