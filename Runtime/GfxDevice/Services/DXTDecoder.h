#pragma once

// Software decoders of DXT1, DXT3 and DXT5 blocks into 32-bit RGBA pixels (R, G, B, A bytes),
// for devices that cannot sample those formats. The source holds rows of ceil(width / 4)
// blocks (8 bytes for DXT1, 16 for the others: the alpha block, then the colour block);
// destination rows are destinationWidth x 4 bytes, and blocks are clipped to the destination.
void DecodeDXT1(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight);
void DecodeDXT3(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight);
void DecodeDXT5(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight);
