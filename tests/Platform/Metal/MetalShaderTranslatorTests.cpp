#include "BuiltinShaderSources.h"

#include "Platform/Metal/MetalShaderTranslator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace
{
// Every cut of the built-in texts, and every one with a character changed, translates or
// fails with a position inside the text; none reads past it.
TEST(MetalShaderTranslator, DamagedTextsFailAtAPositionInsideThem)
{
    for (const std::string& source : {std::string(kClearShaderSource), std::string(kBlitShaderSource)})
    {
        const int lines = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
        for (std::size_t length = 0; length <= source.size(); ++length)
        {
            for (const char damage : {'\0', '{', '}', '[', '(', '<', '#', '.'})
            {
                std::string text = source.substr(0, length);
                if (damage && length > 0)
                {
                    text[length - 1] = damage;
                }
                const ShaderTranslation translation = TranslateMetalShader(text);
                for (const ShaderDiagnostic& diagnostic : translation.diagnostics)
                {
                    ASSERT_GE(diagnostic.line, 1) << length;
                    ASSERT_LE(diagnostic.line, lines) << length;
                    ASSERT_GE(diagnostic.column, 1) << length;
                }
                if (length == source.size() && !damage)
                {
                    ASSERT_FALSE(translation.HasErrors());
                }
            }
        }
    }
}
} // namespace
