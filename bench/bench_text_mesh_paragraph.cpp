// The text mesh of a 2,000-character paragraph in a dynamic DejaVu Sans at 16 pixels, wrapped
// at 600 pixels, generated afresh each time (the glyphs are already in the font's texture),
// against a plain FreeType layout loop over the same face: each character's glyph loaded for its
// metrics, kerning applied, words wrapped at the same width and a quad written (target: at most
// 1.5 times the loop's time). Both sides must lay out every character (else exit 1).

#include "bench/support/BenchTextWorld.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kLength = 2000;
constexpr float kWrapWidth = 600.0f;
bool s_AnyCheckFailed = false;

std::vector<std::uint16_t> Paragraph()
{
    const std::string words = "Harbor lights flicker over the quiet water, and the ferry waits "
                              "for its last passengers of the evening. ";
    std::string text;
    while (text.size() < kLength)
        text += words;
    text.resize(kLength);
    return std::vector<std::uint16_t>(text.begin(), text.end());
}

void BM_TextMeshParagraph(benchmark::State& state)
{
    BenchTextWorld world;
    TextRendering::Font* font = world.MakeFont(16);
    const std::vector<std::uint16_t> text = Paragraph();
    TextRendering::TextMeshSettings settings;
    settings.fontSize = 16;
    settings.wrapWidth = kWrapWidth;
    font->RequestCharacters(text.data(), kLength, 16, 0, nullptr, 1.0f);
    std::size_t vertices = 0;
    for (auto _ : state)
    {
        TextRendering::TextMeshGenerator::Flush();
        const TextRendering::TextMeshGenerator* generated =
            TextRendering::GetTextMeshGenerator(text.data(), kLength, font, settings);
        vertices = generated != nullptr ? generated->GetDrawVertices().size() : 0;
        benchmark::DoNotOptimize(vertices);
    }
    const float advance =
        font->Core().GetAdvance(font->Core().MakeKey('H', 16, 0, nullptr, 1.0f));
    if (vertices != 4u * (kLength + 1) || advance <= 0.0f)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the text mesh did not lay out every character");
    }
    state.counters["vertices"] = double(vertices);
}

struct LoopVertex
{
    float x, y, u, v;
};

// Lays the text out straight from FreeType: glyph metrics per character, kerning, wrapping at the
// last space; returns the number of lines.
int PlainLayout(FT_Face face, const std::vector<std::uint16_t>& text, std::vector<LoopVertex>& out)
{
    out.assign(4 * text.size(), LoopVertex{});
    const float lineHeight = float(face->size->metrics.height) / 64.0f;
    float penX = 0.0f, penY = 0.0f;
    int lines = 1;
    std::size_t lineStart = 0, lastSpace = std::size_t(-1);
    FT_UInt previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, text[i]);
        if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face))
        {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning) == 0)
                penX += float(kerning.x) / 64.0f;
        }
        previous = glyph;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const float left = penX + float(m.horiBearingX) / 64.0f;
        const float top = penY + float(m.horiBearingY) / 64.0f;
        const float width = float(m.width) / 64.0f, height = float(m.height) / 64.0f;
        LoopVertex* quad = &out[4 * i];
        quad[0] = {left, top, 0, 1};
        quad[1] = {left + width, top, 1, 1};
        quad[2] = {left + width, top - height, 1, 0};
        quad[3] = {left, top - height, 0, 0};
        penX += float(face->glyph->advance.x) / 64.0f;
        if (text[i] == ' ')
            lastSpace = i;
        else if (penX > kWrapWidth && lastSpace != std::size_t(-1) && lastSpace >= lineStart)
        {
            // The word after the last space moves to the next line.
            const float shift = out[4 * (lastSpace + 1)].x;
            for (std::size_t k = 4 * (lastSpace + 1); k < 4 * (i + 1); ++k)
            {
                out[k].x -= shift;
                out[k].y -= lineHeight;
            }
            penX -= shift;
            penY -= lineHeight;
            lineStart = lastSpace + 1;
            ++lines;
        }
    }
    return lines;
}

void BM_FreeTypeLayoutLoop(benchmark::State& state)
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
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    const std::vector<std::uint16_t> text = Paragraph();
    std::vector<LoopVertex> vertices;
    int lines = 0;
    for (auto _ : state)
    {
        lines = PlainLayout(face, text, vertices);
        benchmark::DoNotOptimize(vertices.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (lines < 2)
    {
        s_AnyCheckFailed = true;
        state.SkipWithError("the loop did not wrap the paragraph");
    }
    state.counters["lines"] = double(lines);
}

BENCHMARK(BM_TextMeshParagraph)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FreeTypeLayoutLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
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
        std::fprintf(stderr, "a side did not lay out the paragraph\n");
        return 1;
    }
    reporter.CheckAtMost("Text mesh of a 2000-character paragraph: time over a plain FreeType layout loop",
                         reporter.Ratio("BM_TextMeshParagraph", "BM_FreeTypeLayoutLoop"), 1.5);
    return reporter.ExitCode();
}
