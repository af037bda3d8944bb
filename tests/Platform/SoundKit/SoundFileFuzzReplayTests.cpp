#include "Platform/SoundKit/SoundFileFuzzInput.h"
#include "Platform/SoundKit/SoundBank.h"

#include "tests/FuzzCorpus.h"
#include "tests/Platform/SoundKit/KitTestAudio.h"

namespace Velta::SoundKit::Test
{
namespace
{
// Replays the sound-file corpus under the sanitizers: "valid_*" files open and play,
// "invalid_*" ones are refused with a file code.
TEST(SoundFileFuzzReplay, CorpusFilesOpenOrAreRefusedAsTheirNamesSay)
{
    ExpectFuzzCorpusResultsAsNamed("sound_files", ReadSoundFileFuzzInput, SoundFileFuzzResult::kBrokenPromise,
                                   SoundFileFuzzResult::kOpened, SoundFileFuzzResult::kRefused);
}

std::vector<uint8_t> Seed(uint8_t selector, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> seed{selector};
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

// Writes the seeds: run with --gtest_also_run_disabled_tests after changing them.
TEST(SoundFileFuzzReplay, DISABLED_WriteSeeds)
{
    std::vector<uint8_t> wav = MakeWav(Tone(440.0f, 8000, 0.05f, 1), 1, 8000, 16);
    std::vector<uint8_t> stereoWav = MakeWav(Tone(440.0f, 11025, 0.05f, 2), 2, 11025, 24);
    std::vector<uint8_t> ogg = MakeOgg(Tone(440.0f, 8000, 0.1f, 1), 1, 8000);
    WriteFuzzSeed("sound_files", "valid_wav_sample", Seed(1, wav));
    WriteFuzzSeed("sound_files", "valid_wav24_stream", Seed(5, stereoWav));
    WriteFuzzSeed("sound_files", "valid_ogg_sample", Seed(2, ogg));
    WriteFuzzSeed("sound_files", "valid_ogg_stream", Seed(6, ogg));
    std::vector<SoundBankEntry> entries{{kSoundTypeWAV, wav}, {kSoundTypeOggVorbis, ogg}};
    WriteFuzzSeed("sound_files", "valid_bank", Seed(0, WriteSoundBank(entries)));
    std::vector<uint8_t> cut = ogg;
    cut.resize(60);
    WriteFuzzSeed("sound_files", "invalid_ogg_headers_cut", Seed(2, cut));
    std::vector<uint8_t> badChunk = wav;
    badChunk[16] = 0xFF;
    badChunk[17] = 0xFF;
    WriteFuzzSeed("sound_files", "invalid_wav_format_chunk_size", Seed(1, badChunk));
    std::vector<uint8_t> adpcm = wav;
    adpcm[20] = 2;
    WriteFuzzSeed("sound_files", "invalid_wav_adpcm", Seed(0, adpcm));
    WriteFuzzSeed("sound_files", "invalid_mpeg_garbage", Seed(3, std::vector<uint8_t>{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10, 1, 2}));
    WriteFuzzSeed("sound_files", "invalid_text", Seed(0, std::vector<uint8_t>(40, 'a')));
}
} // namespace
} // namespace Velta::SoundKit::Test
