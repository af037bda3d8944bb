#pragma once

#include "Runtime/Shaders/SubProgramBlob.h"
#include "tests/Runtime/Shaders/SerializedShaderTestHelpers.h"

// A blob of one variant: two keywords, code, two channels, a parameter group outside any
// constant buffer, one constant buffer, and a binding of every kind (and an unknown one).
inline ByteVector MakeSubProgramBlob()
{
    ByteVector blob;
    AppendWord(blob, kSubProgramBlobMagic);
    AppendWord(blob, 9); // program type
    for (int i = 0; i < 4; ++i)
        AppendWord(blob, 0);
    AppendWord(blob, 2);
    AppendText(blob, "_EMISSION");
    AppendText(blob, "BLOB_KEYWORD");
    AppendText(blob, "void main() {}");
    AppendWord(blob, 0x100);  // source map
    AppendWord(blob, 2);      // channels
    AppendWord(blob, 0);      // position
    AppendWord(blob, 0);
    AppendWord(blob, 3);      // texcoord 0
    AppendWord(blob, 4);
    AppendWord(blob, 2);      // groups
    AppendText(blob, "");     // the globals
    AppendWord(blob, 0);
    AppendWord(blob, 1);
    AppendText(blob, "_Color");
    for (std::uint32_t v : {0u, 1u, 4u, 0u, 0u, 7u}) // type, rows, columns, matrix, array, index
        AppendWord(blob, v);
    AppendText(blob, "VeltaPerDraw");
    AppendWord(blob, 64);
    AppendWord(blob, 1);
    AppendText(blob, "velta_ObjectToWorld");
    for (std::uint32_t v : {0u, 4u, 4u, 1u, 0u, 0u})
        AppendWord(blob, v);
    AppendWord(blob, 6);      // bindings
    AppendText(blob, "_MainTex");
    AppendWord(blob, 0);
    AppendWord(blob, 1);
    AppendWord(blob, 3 * 256 + 4);
    AppendText(blob, "_Noise");
    AppendWord(blob, 0);
    AppendWord(blob, 2);
    AppendWord(blob, 0xFFFFFF02u);
    AppendText(blob, "VeltaPerDraw");
    AppendWord(blob, 1);
    AppendWord(blob, 0);
    AppendWord(blob, 0);
    AppendText(blob, "_Data");
    AppendWord(blob, 2);
    AppendWord(blob, 5);
    AppendWord(blob, 0);
    AppendText(blob, "_Ignored");
    AppendWord(blob, 7);
    AppendWord(blob, 0);
    AppendWord(blob, 0);
    AppendText(blob, "_Output");
    AppendWord(blob, 3);
    AppendWord(blob, 1);
    AppendWord(blob, 6);
    return blob;
}
