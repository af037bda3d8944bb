// Compares a captured frame with its reference image:
//   velta-frame-compare <reference.png> <frame.png> <channel tolerance> <largest differing share>
// A pixel differs when one of its colour channels is further from the reference than the
// tolerance (0-255); the frames match when they have one size and at most the given share
// (0-1) of their pixels differ. Prints the comparison; exit code 0 on a match, 1 otherwise.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
bool ReadRgba(const char* path, png_image& image, std::vector<png_byte>& pixels)
{
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
    {
        std::printf("%s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        std::printf("%s: %s\n", path, image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::printf("usage: velta-frame-compare REFERENCE FRAME TOLERANCE SHARE\n");
        return 2;
    }
    const int tolerance = std::atoi(argv[3]);
    const double share = std::atof(argv[4]);
    png_image reference;
    png_image frame;
    std::vector<png_byte> expected;
    std::vector<png_byte> actual;
    if (!ReadRgba(argv[1], reference, expected) || !ReadRgba(argv[2], frame, actual))
        return 1;
    if (reference.width != frame.width || reference.height != frame.height)
    {
        std::printf("size %ux%u, reference %ux%u\n", frame.width, frame.height, reference.width,
                    reference.height);
        return 1;
    }
    const std::size_t count = std::size_t(frame.width) * frame.height;
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        bool differs = false;
        for (int c = 0; c < 3; ++c)
        {
            const int delta = std::abs(int(actual[i * 4 + c]) - int(expected[i * 4 + c]));
            largest = delta > largest ? delta : largest;
            differs |= delta > tolerance;
        }
        differing += differs ? 1 : 0;
    }
    const double differingShare = double(differing) / double(count);
    std::printf("%zu of %zu pixels differ by more than %d (share %.5f, allowed %.5f); largest "
                "channel difference %d\n",
                differing, count, tolerance, differingShare, share, largest);
    return differingShare <= share ? 0 : 1;
}
