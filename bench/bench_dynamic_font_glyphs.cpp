// Adding 500 characters of DejaVu Sans at 16 pixels to a dynamic font's glyph texture that is
// large enough for them (emptied by a rebuild; rasterised, packed and uploaded to the null
// device), against FreeType rasterising the same characters alone with the same load flags
// (target: at most 1.3 times FreeType's time). The same request on fresh fonts, whose textures
// grow on the way, is reported alongside. Every character must end up cached (else exit 1).

#include "Runtime/Text/FontFaces.h"
#include "bench/support/BenchTextWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

namespace
{
constexpr int kCharacters = 500;
bool s_AnyCheckFailed = false;

// The first 500 characters from "!" on that the face has.
std::vector<std::uint16_t> CharactersOf(FT_Face face)
{
    std::vector<std::uint16_t> characters;
    for (std::uint32_t c = 0x21; c < 0xFFFF && characters.size() < kCharacters; ++c)
        if (FT_Get_Char_Index(face, c) != 0)
            characters.push_back(std::uint16_t(c));
    return characters;
}

// Adds the characters to fonts: fresh ones (whose 256 x 256 texture must grow, and the glyphs
// placed before the growth are rasterised again into the emptied texture) or, when `grown`,
// one whose texture already grew to hold them and was emptied by a rebuild.
void AddCharacters(benchmark::State& state, bool grown)
{
    BenchTextWorld world;
    FT_Library library = nullptr;
    FT_Face face = world.OpenPlainFace(library);
    if (face == nullptr)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("DejaVu Sans did not open");
        return;
    }
    const std::vector<std::uint16_t> characters = CharactersOf(face);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    const auto request = [&characters](TextRendering::Font& font)
    {
        return font.RequestCharacters(characters.data(), std::int32_t(characters.size()), 16, 0,
                                      nullptr, 1.0f);
    };
    TextRendering::Font* kept = grown ? world.MakeFont(16) : nullptr;
    if (kept != nullptr)
        request(*kept);
    bool allCached = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        TextRendering::Font* font = kept;
        if (font != nullptr)
            font->Core().RebuildGlyphTexture();
        else
            font = world.MakeFont(16);
        state.ResumeTiming();
        allCached = request(*font) && allCached;
        state.PauseTiming();
        for (const std::uint16_t c : characters)
            allCached = allCached &&
                        font->Core().IsGlyphCached(font->Core().MakeKey(c, 16, 0, nullptr, 1.0f));
        if (font != kept)
        {
            Object* texture = TextRendering::GetFontTextureObject(*font);
            world.Release(font);
            if (texture != nullptr)
                world.Release(texture);
        }
        state.ResumeTiming();
    }
    if (!allCached || characters.size() != kCharacters)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the font texture did not take every character");
    }
    if (kept != nullptr)
        state.counters["texture_texels"] =
            double(kept->Core().m_TextureWidth) * double(kept->Core().m_TextureHeight);
}

void BM_AddToFontTexture(benchmark::State& state)
{
    AddCharacters(state, true);
}

void BM_AddToFreshFontTexture(benchmark::State& state)
{
    AddCharacters(state, false);
}

void BM_FreeTypeRasteriseAlone(benchmark::State& state)
{
    BenchTextWorld world;
    FT_Library library = nullptr;
    FT_Face face = world.OpenPlainFace(library);
    if (face == nullptr)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("DejaVu Sans did not open");
        return;
    }
    const std::vector<std::uint16_t> characters = CharactersOf(face);
    const FT_Int32 flags = TextRendering::LoadFlagsForRenderingMode(0);
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    std::size_t texels = 0;
    for (auto _ : state)
    {
        texels = 0;
        for (const std::uint16_t c : characters)
            if (FT_Load_Char(face, c, flags | FT_LOAD_RENDER) == 0)
                texels += std::size_t(face->glyph->bitmap.width) * face->glyph->bitmap.rows;
        benchmark::DoNotOptimize(texels);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.counters["texels"] = double(texels);
}

BENCHMARK(BM_AddToFontTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddToFreshFontTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreeTypeRasteriseAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RatioRunOptions options;
    options.repetitions = 5;
    if (!RunBenchmarksWithRatios(argc, argv, reporter, options))
        return 1;
    if (s_AnyCheckFailed)
    {
        std::fprintf(stderr, "the font texture did not take the characters\n");
        return 1;
    }
    reporter.CheckAtMost("Adding 500 characters to a dynamic font texture: time over FreeType rasterisation alone",
                         reporter.Ratio("BM_AddToFontTexture", "BM_FreeTypeRasteriseAlone"), 1.3);
    // A fresh font's texture grows on the way, which places the glyphs rasterised before the
    // growth again: reported, without a target.
    std::printf("Adding 500 characters to a fresh dynamic font (texture grown on the way): %.3f "
                "times FreeType rasterisation alone\n",
                reporter.Ratio("BM_AddToFreshFontTexture", "BM_FreeTypeRasteriseAlone"));
    return reporter.ExitCode();
}
