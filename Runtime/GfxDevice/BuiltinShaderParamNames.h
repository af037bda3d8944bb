#pragma once

// The names shaders use for the built-in parameters, in four tables with fixed indices:
// the six per-draw object matrices, the vectors, the matrices and the texture environments.
// Several names may share an index (aliases); an array name maps to its first index, whose
// array size is the array's length. Built once at shader-system start, read-only afterwards.
class BuiltinShaderParamNames
{
public:
    // Builds the tables; a second call does nothing.
    static void Create();
    static void Destroy();
    static bool IsCreated();
};

// Exact-name lookups (byte-wise comparison); on a match the index is written when index is
// not null. Unknown names are ordinary properties: false.
bool FindBuiltinObjectMatrixParam(const char* name, int* index);
bool FindBuiltinVectorParam(const char* name, int* index);
bool FindBuiltinMatrixParam(const char* name, int* index);
bool FindBuiltinTexEnvParam(const char* name, int* index);

// 1 for plain parameters, the array length for an array's first index.
int GetBuiltinVectorArraySize(int index);
int GetBuiltinMatrixArraySize(int index);

// The primary name of an index, "<noninit>" outside the table (indices taken unsigned).
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);
