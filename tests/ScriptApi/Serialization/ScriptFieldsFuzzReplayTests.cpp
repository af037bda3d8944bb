#include "Runtime/Serialization/ScriptSerialization/ScriptFieldsFuzzInput.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "tests/FuzzCorpus.h"
#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"

#include <string>
#include <vector>

namespace
{
class ScriptFieldsFuzzReplayTest : public ScriptFieldTransferTest
{
protected:
    void SetUp() override
    {
        RegisterScriptFieldsFuzzClasses();
        ScriptFieldTransferTest::SetUp();
    }
};

// The stored fields of the fuzz subject up to its node, in declaration order.
StreamBytes SubjectHead(bool filled)
{
    StreamBytes bytes;
    const int k = filled ? 1 : 0;
    bytes.U8(static_cast<std::uint8_t>(k)).Align().U8(static_cast<std::uint8_t>(0xFE * k)).Align();
    bytes.I16(static_cast<std::int16_t>(-3 * k)).Align().I32(0x01020304 * k).I64((1ll << 40) * k).F64(2.5 * k);
    bytes.I16(static_cast<std::int16_t>(0x263A * k)).Align().I16(static_cast<std::int16_t>(3 * k)).Align();
    bytes.Text(filled ? "subject" : "");
    bytes.F32(0.5f * k).I64(-9 * k).I16(static_cast<std::int16_t>(7 * k)).Align().U8(static_cast<std::uint8_t>(k)).Align();
    if (filled)
        bytes.I32(11).Text("node").I32(3).U8(1).U8(2).U8(3).Align();
    else
        bytes.I32(0).Text("").I32(0);
    return bytes;
}

ByteVector FilledSubject()
{
    StreamBytes bytes = SubjectHead(true);
    bytes.I32(2).F32(1.0f).F32(-1.0f);                          // samples
    bytes.I32(3).U8(1).U8(0).U8(1).Align();                     // switches
    bytes.I32(1).I64(42);                                       // history
    bytes.I32(2).Text("a").Text("bc");                          // words
    bytes.I32(1).F32(4.0f).I64(5).I16(6).Align().U8(0).Align(); // spans
    bytes.I32(1).I32(12).Text("n").I32(0);                      // nodes
    return bytes.Get();
}

ByteVector DefaultSubject()
{
    StreamBytes bytes = SubjectHead(false);
    for (int i = 0; i < 6; ++i)
        bytes.I32(0);
    return bytes.Get();
}

ByteVector WithSamplesCount(ByteVector bytes, std::int32_t count)
{
    std::memcpy(bytes.data() + SubjectHead(true).Get().size(), &count, sizeof(count));
    return bytes;
}
} // namespace

// Writes the seed corpus; run by hand when the subject's layout changes.
TEST_F(ScriptFieldsFuzzReplayTest, DISABLED_WriteSeedCorpus)
{
    const ByteVector filled = FilledSubject();
    WriteFuzzSeed("script_fields", "valid_filled", filled);
    WriteFuzzSeed("script_fields", "valid_defaults", DefaultSubject());
    WriteFuzzSeed("script_fields", "short_cut_in_node", ByteVector(filled.begin(), filled.begin() + 80));
    WriteFuzzSeed("script_fields", "damaged_negative_count", WithSamplesCount(filled, -1));
    WriteFuzzSeed("script_fields", "damaged_huge_count", WithSamplesCount(filled, 0x7FFFFFFF));
    const auto text = [](const std::string& json) { return ByteVector(json.begin(), json.end()); };
    WriteFuzzSeed("script_fields", "json_filled",
                  text(R"({"flag":true,"tiny":-3,"small":300,"mask":4294967295,"big":-1,"precise":0.1,"letter":65,)"
                       R"("mode":3,"name":"subject","span":{"start":0.5,"offset":{"wide":7,"narrow":2},"open":true},)"
                       R"("node":{"id":4,"label":"n","bytes":[1,2]},"samples":[1.5,-2],"switches":[true,false],)"
                       R"("history":[9],"words":["a","bc"],"spans":[{"start":1},{}],"nodes":[{"id":1},{}]})"));
    WriteFuzzSeed("script_fields", "json_wrong_shapes",
                  text(R"({"flag":"yes","name":5,"span":[],"node":7,"samples":{"x":1},"words":[1,[2]],)"
                       R"("spans":3,"nodes":[5,null],"history":null,"big":1e300})"));
    WriteFuzzSeed("script_fields", "json_deep_nesting", text(std::string(5000, '[') + std::string(5000, ']')));
}

// Replays the corpus under the test build's sanitizers: "valid_*" seeds are read whole, and no
// seed makes the write of what was read unstable.
TEST_F(ScriptFieldsFuzzReplayTest, CorpusFilesReadAsTheirNamesSay)
{
    ForEachFuzzSeed("script_fields",
                    [](const std::string& name, const std::vector<std::uint8_t>& bytes)
                    {
                        ScopedLogCapture capture;
                        const int result = ReadScriptFieldsFuzzInput(bytes.data(), bytes.size());
                        EXPECT_NE(result, kScriptFieldsRewriteDiffers);
                        if (HasFuzzSeedPrefix(name, "valid_"))
                        {
                            EXPECT_EQ(result, kScriptFieldsReadWhole);
                        }
                        else
                        {
                            EXPECT_EQ(result, kScriptFieldsReadShort);
                        }
                    });
}
