#include "Platform/Metal/MTLLibrary.h"

#include "Platform/Metal/MetalShaderTranslator.h"
#include "Platform/Metal/NSError.h"
#include "Platform/Metal/SpirvCompiler.h"

#include <algorithm>
#include <cstring>

namespace
{
std::string Joined(const std::vector<ShaderDiagnostic>& diagnostics)
{
    std::string text;
    for (const auto& diagnostic : diagnostics)
        text += (text.empty() ? "" : "\n") + FormatDiagnostic(diagnostic);
    return text;
}
} // namespace

MTLLibrary* MTLLibrary::NewWithSource(const char* source, NSError** error)
{
    if (error)
        *error = nullptr;
    const std::string text = source ? source : "";
    ShaderTranslation translation = TranslateMetalShader(text);
    std::vector<MTLRef<MTLFunction>> functions;
    std::vector<ShaderDiagnostic> diagnostics = translation.diagnostics;
    for (auto& entry : translation.entries)
    {
        SpirvModule module = CompileGlslToSpirv(entry.glsl, entry.type, text);
        diagnostics.insert(diagnostics.end(), module.diagnostics.begin(), module.diagnostics.end());
        if (!module.words.empty())
            functions.push_back(MTLRef<MTLFunction>::Adopt(new MTLFunction(
                entry.name, entry.type, std::move(module.words), std::move(entry.interface))));
    }
    const bool failed = std::any_of(diagnostics.begin(), diagnostics.end(),
                                    [](const ShaderDiagnostic& d) { return d.error; });
    if (error && !diagnostics.empty())
    {
        const std::string reasons = Joined(diagnostics);
        *error = Autorelease(new NSError(
            (failed ? "Compilation failed: \n\n" : "Compilation succeeded with: \n\n") + reasons, reasons));
    }
    if (failed)
        return nullptr;
    return new MTLLibrary(std::move(functions));
}


MTLFunction* MTLLibrary::newFunctionWithName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& function : m_Functions)
        if (std::strcmp(function->name(), name) == 0)
            return Retain(function.get());
    return nullptr;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const auto& function : m_Functions)
        names.emplace_back(function->name());
    return names;
}
