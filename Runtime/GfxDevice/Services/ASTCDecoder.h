#pragma once

// Software decoding of ASTC (LDR) images into 32-bit RGBA pixels (R, G, B, A bytes) through
// the ASTC codec library, for devices that cannot sample ASTC. The source holds rows of
// ceil(width / blockWidth) blocks of 16 bytes; destination rows are destinationWidth x 4 bytes
// and the image is clipped to the destination size. False (printed) when the library cannot
// decode the blocks or the block size is not one of its 2D sizes.
bool DecodeASTC(void* destination, const void* blocks, int width, int height,
                int destinationWidth, int destinationHeight, int blockWidth, int blockHeight);
