#include "Runtime/Meshes/MeshFuzzInputs.h"
#include "Runtime/Meshes/SubMesh.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Meshes/MeshTestFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class MeshFuzzSeeds : public MeshClassTest
{
protected:
    Bytes Written(Mesh& mesh)
    {
        const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(mesh);
        return Bytes(bytes.begin(), bytes.end());
    }

    std::vector<std::pair<std::string, Bytes>> Seeds()
    {
        Mesh* quad = MakeQuad();
        const Bytes plain = Written(*quad);
        Mesh* compressed = MakeQuad();
        compressed->m_MeshCompression = 2;
        const Bytes packed = Written(*compressed);
        // The first sub-mesh's index count (after the name and the sub-mesh count).
        Bytes longRange = plain;
        const std::uint32_t count = 600;
        std::memcpy(longRange.data() + 4 + 4 + 4, &count, 4);
        Bytes farIndex = plain;
        // The index buffer follows the sub-mesh table, blend shapes, bind poses, bone hashes,
        // root hash and the four flag bytes; its first index is the first 16 bits after its size.
        const std::size_t indexAt = 4 + 4 + 44 + 16 + 4 + 4 + 4 + 4 + 4 + 4;
        farIndex[indexAt] = 0x40;
        return {
            {"valid_quad", plain},
            {"valid_compressed_quad", packed},
            {"invalid_range_past_the_indices", longRange},
            {"invalid_index_past_the_vertices", farIndex},
            {"cut_in_the_vertices", Bytes(plain.begin(), plain.begin() + plain.size() - 80)},
            {"cut_in_the_compressed_block", Bytes(packed.begin(), packed.begin() + packed.size() - 60)},
        };
    }
};
} // namespace

TEST_F(MeshFuzzSeeds, SeedsKeepTheReadersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("mesh", ReadMeshFuzzInput, MeshFuzzResult::kBroken,
                                   MeshFuzzResult::kRead, MeshFuzzResult::kRefused);
}

// Writes the seed corpus; run by hand after a format change.
TEST_F(MeshFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : Seeds())
        WriteFuzzSeed("mesh", name, bytes);
}

// Seeded byte mutations of valid seeds (flips, cuts, stretched counts) keep every promise
// under the sanitizers; the same mutations every run.
TEST_F(MeshFuzzSeeds, MutatedSeedsKeepThePromises)
{
    std::uint32_t state = 0x5eedu;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const auto seeds = Seeds();
    ScopedLogCapture capture;
    for (int round = 0; round < 400; ++round)
    {
        Bytes bytes = seeds[round % 2].second;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e)
        {
            const std::size_t at = next() % bytes.size();
            switch (next() % 3)
            {
            case 0: bytes[at] ^= std::uint8_t(1u << (next() % 8)); break;
            case 1: bytes.resize(at); break;
            default: bytes[at] = 0xFF; break;
            }
        }
        EXPECT_NE(ReadMeshFuzzInput(bytes.data(), bytes.size()), MeshFuzzResult::kBroken);
    }
}
