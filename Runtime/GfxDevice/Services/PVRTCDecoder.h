#pragma once

// Software decoder of PVRTC images (2 and 4 bits per texel, with or without alpha: the alpha
// travels in the colours either way) into 32-bit RGBA pixels (R, G, B, A bytes), for devices
// that cannot sample them. Blocks of 8 bytes cover 8 x 4 texels (2 bits) or 4 x 4 texels
// (4 bits), at least 2 x 2 of them, in Morton order; the whole image is decoded at once because
// every texel blends the colours of four neighbouring blocks, wrapping around the edges.
// Destination rows are destinationWidth x 4 bytes; texels beyond the destination are dropped.
void DecodePVRTC(void* destination, const void* blocks, int width, int height, int destinationWidth,
                 int destinationHeight, bool twoBitsPerTexel);
