#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/Compression/ICompressor.h"
#include "Runtime/Storage/Archive/Compression/IDecompressor.h"

#include <gtest/gtest.h>

namespace
{
struct FactoryCase
{
    uint32_t type;
    bool compressorExpected;
    bool decompressorExpected;
    uint32_t decoderReportedType;
};

const FactoryCase kFactoryCases[] = {
    {0, false, false, 0}, {1, false, true, 1},  {2, true, true, 2},
    {3, false, true, 2},  {4, false, false, 0}, {63, false, false, 0},
};

TEST(CompressionFactory, MapsEveryTypeCodeToItsCoderOrAnError)
{
    for (const FactoryCase& c : kFactoryCases)
    {
        SCOPED_TRACE(c.type);
        ScopedLogCapture capture;
        ICompressor* compressor = CreateCompressor(c.type, kMemFile);
        IDecompressor* decompressor = CreateDecompressor(c.type, kMemFile);
        EXPECT_EQ(compressor != nullptr, c.compressorExpected);
        EXPECT_EQ(decompressor != nullptr, c.decompressorExpected);
        if (decompressor != nullptr)
        {
            EXPECT_EQ(decompressor->GetCompressionType(), c.decoderReportedType);
        }
        if (compressor != nullptr)
        {
            EXPECT_EQ(compressor->GetCompressionType(), 2u);
        }

        const bool compressErrorExpected = c.type != 0 && !c.compressorExpected;
        const bool decompressErrorExpected = c.type != 0 && !c.decompressorExpected;
        const std::string compressText =
            "Compressing this format (" + std::to_string(c.type) + ") is not supported";
        const std::string decompressText =
            "Decompressing this format (" + std::to_string(c.type) + ") is not supported";
        EXPECT_EQ(capture.Contains(compressText.c_str()), compressErrorExpected);
        EXPECT_EQ(capture.Contains(decompressText.c_str()), decompressErrorExpected);
        EXPECT_EQ(capture.CountOfType(kLogTypeError),
                  size_t(compressErrorExpected) + size_t(decompressErrorExpected));

        DeleteCompressor(compressor, kMemFile);
        DeleteDecompressor(decompressor, kMemFile);
    }
}
} // namespace
