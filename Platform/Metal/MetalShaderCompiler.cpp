#include "Platform/Metal/MetalShaderCompiler.h"

#include "Platform/Metal/MetalShaderTranslator.h"
#include "Platform/Metal/SpirvCompiler.h"

#include <algorithm>

MetalShaderCompilation CompileMetalShaderText(const std::string& source)
{
    MetalShaderCompilation compilation;
    ShaderTranslation translation = TranslateMetalShader(source);
    std::vector<ShaderDiagnostic> diagnostics = translation.diagnostics;
    for (TranslatedEntry& entry : translation.entries)
    {
        SpirvModule module = CompileGlslToSpirv(entry.glsl, entry.type, source);
        diagnostics.insert(diagnostics.end(), module.diagnostics.begin(), module.diagnostics.end());
        if (!module.words.empty())
            compilation.entries.push_back({entry.name, entry.type, std::move(module.words),
                                           std::move(entry.interface)});
    }
    compilation.failed = std::any_of(diagnostics.begin(), diagnostics.end(),
                                     [](const ShaderDiagnostic& d) { return d.error; });
    for (const ShaderDiagnostic& diagnostic : diagnostics)
        compilation.report += (compilation.report.empty() ? "" : "\n") + FormatDiagnostic(diagnostic);
    return compilation;
}
