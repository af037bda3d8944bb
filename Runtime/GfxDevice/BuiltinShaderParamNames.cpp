#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct NamedIndex
{
    const char* name;
    int index;
};

struct NameTable
{
    std::vector<NamedIndex> entries;
    std::vector<int> arraySizes;
};

constexpr const char* kObjectMatrixNames[] = {
    "velta_ObjectToWorld", "velta_WorldToObject",       "velta_MatrixV",
    "velta_MatrixInvV",    "glstate_matrix_projection", "velta_MatrixVP",
};
constexpr const char* kVectorNames[] = {
    "velta_LightColor0",
    "velta_LightColor1",
    "velta_LightColor2",
    "velta_LightColor3",
    "velta_LightColor4",
    "velta_LightColor5",
    "velta_LightColor6",
    "velta_LightColor7",
    "velta_LightPosition0",
    "velta_LightPosition1",
    "velta_LightPosition2",
    "velta_LightPosition3",
    "velta_LightPosition4",
    "velta_LightPosition5",
    "velta_LightPosition6",
    "velta_LightPosition7",
    "velta_SpotDirection0",
    "velta_SpotDirection1",
    "velta_SpotDirection2",
    "velta_SpotDirection3",
    "velta_SpotDirection4",
    "velta_SpotDirection5",
    "velta_SpotDirection6",
    "velta_SpotDirection7",
    "velta_LightAtten0",
    "velta_LightAtten1",
    "velta_LightAtten2",
    "velta_LightAtten3",
    "velta_LightAtten4",
    "velta_LightAtten5",
    "velta_LightAtten6",
    "velta_LightAtten7",
    "velta_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "velta_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "velta_OrthoParams",
    "_LightPositionRange",
    "velta_Ambient",
    "velta_LightmapFade",
    "velta_OcclusionMaskSelector",
    "velta_ProbesOcclusion",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "velta_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "velta_ShadowSplitSpheres0",
    "velta_ShadowSplitSpheres1",
    "velta_ShadowSplitSpheres2",
    "velta_ShadowSplitSpheres3",
    "velta_ShadowSplitSqRadii",
    "velta_ShadowCascadeScales",
    "velta_ShadowFadeCenterAndType",
    "velta_ShadowColor",
    "velta_LODFade",
    "velta_LightmapST",
    "velta_DynamicLightmapST",
    "velta_SHAr",
    "velta_SHAg",
    "velta_SHAb",
    "velta_SHBr",
    "velta_SHBg",
    "velta_SHBb",
    "velta_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "velta_DeltaTime",
    "velta_4LightPosX0",
    "velta_4LightPosY0",
    "velta_4LightPosZ0",
    "velta_4LightAtten0",
    "velta_FogStart",
    "velta_FogEnd",
    "velta_FogDensity",
    "velta_FogColor",
    "velta_FogParams",
    "velta_CameraWorldClipPlanes0",
    "velta_CameraWorldClipPlanes1",
    "velta_CameraWorldClipPlanes2",
    "velta_CameraWorldClipPlanes3",
    "velta_CameraWorldClipPlanes4",
    "velta_CameraWorldClipPlanes5",
    "velta_AmbientSky",
    "velta_AmbientEquator",
    "velta_AmbientGround",
    "velta_IndirectSpecColor",
    "velta_SpecCube0_HDR",
    "velta_SpecCube0_BoxMax",
    "velta_SpecCube0_BoxMin",
    "velta_SpecCube0_ProbePosition",
    "velta_SpecCube1_HDR",
    "velta_SpecCube1_BoxMax",
    "velta_SpecCube1_BoxMin",
    "velta_SpecCube1_ProbePosition",
    "velta_BillboardNormal",
    "velta_BillboardTangent",
    "velta_BillboardCameraParams",
    "velta_ProbeVolumeMin",
    "velta_ProbeVolumeSizeInv",
    "velta_ProbeVolumeParams",
    "velta_StereoEyeIndex",
    "velta_StereoScaleOffset",
    "velta LightIndicesOffsetAndCount",
};
constexpr const char* kMatrixNames[] = {
    "glstate_matrix_projection",
    "velta_MatrixV",
    "velta_MatrixInvV",
    "velta_MatrixVP",
    "velta_WorldToCamera",
    "velta_CameraToWorld",
    "velta_WorldToShadow0",
    "velta_WorldToShadow1",
    "velta_WorldToShadow2",
    "velta_WorldToShadow3",
    "velta_LightmapMatrix",
    "velta_Projector",
    "velta_ProjectorDistance",
    "velta_ProjectorClip",
    "velta_GUIClipTextureMatrix",
    "velta_WorldToLight",
    "velta_CameraProjection",
    "velta_CameraInvProjection",
    "velta_ProbeVolumeWorldToObject",
};
constexpr const char* kTexEnvNames[] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "velta_Lightmap",
    "velta_LightmapInd",
    "velta_ShadowMask",
    "velta_DynamicLightmap",
    "velta_DynamicDirectionality",
    "velta_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "velta_RandomRotation16",
    "velta_NHxRoughness",
    "velta_SpecCube0",
    "velta_SpecCube1",
    "velta_ProbeVolumeSH",
};

constexpr NamedIndex kObjectMatrixAliases[] = {{"_Object2World", 0}, {"_World2Object", 1}};

constexpr NamedIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},        {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
    {"glstate_light0_attenuation", 24},   {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
};

struct NamedArray
{
    const char* name;
    int length;
    int firstIndex;
};

constexpr NamedArray kVectorArrays[] = {
    {"velta_LightColor", 8, 0},
    {"velta_LightPosition", 8, 8},
    {"velta_SpotDirection", 8, 16},
    {"velta_LightAtten", 8, 24},
    {"_ShadowOffsets", 4, 47},
    {"velta_ShadowSplitSpheres", 4, 55},
    {"velta_CameraWorldClipPlanes", 6, 87},
};

constexpr NamedIndex kMatrixAliases[] = {
    {"_World2Shadow", 6},          {"_World2Shadow0", 6},      {"_World2Shadow1", 7},
    {"_World2Shadow2", 8},         {"_World2Shadow3", 9},      {"velta_World2Shadow", 6},
    {"velta_World2Shadow0", 6},    {"velta_World2Shadow1", 7}, {"velta_World2Shadow2", 8},
    {"velta_World2Shadow3", 9},    {"_WorldToCamera", 4},      {"_CameraToWorld", 5},
    {"_GUIClipTextureMatrix", 14}, {"_LightMatrix0", 15},      {"_Projector", 11},
    {"_ProjectorDistance", 12},    {"_ProjectorClip", 13},
};

constexpr NamedArray kMatrixArrays[] = {{"velta_WorldToShadow", 4, 6}};

struct Tables
{
    NameTable objectMatrices;
    NameTable vectors;
    NameTable matrices;
    NameTable texEnvs;
};

Tables* s_Tables = nullptr;

template <std::size_t N>
void AddPrimaryNames(NameTable& table, const char* const (&names)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        table.entries.push_back({names[i], static_cast<int>(i)});
    table.arraySizes.assign(N, 1);
}

template <std::size_t N>
void AddAliases(NameTable& table, const NamedIndex (&aliases)[N])
{
    table.entries.insert(table.entries.end(), aliases, aliases + N);
}

template <std::size_t N>
void AddArrays(NameTable& table, const NamedArray (&arrays)[N])
{
    for (const NamedArray& array : arrays)
    {
        table.entries.push_back({array.name, array.firstIndex});
        table.arraySizes[array.firstIndex] = array.length;
    }
}

void Sort(NameTable& table)
{
    std::stable_sort(table.entries.begin(), table.entries.end(),
                     [](const NamedIndex& a, const NamedIndex& b)
                     { return std::strcmp(a.name, b.name) < 0; });
}

bool Find(const NameTable* table, const char* name, int* index)
{
    if (table == nullptr || name == nullptr)
        return false;
    const auto found = std::lower_bound(table->entries.begin(), table->entries.end(), name,
                                        [](const NamedIndex& entry, const char* key)
                                        { return std::strcmp(entry.name, key) < 0; });
    if (found == table->entries.end() || std::strcmp(found->name, name) != 0)
        return false;
    if (index != nullptr)
        *index = found->index;
    return true;
}

int ArraySize(const NameTable* table, int index)
{
    if (table == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= table->arraySizes.size())
        return 0;
    return table->arraySizes[index];
}

template <std::size_t N>
const char* NameAt(const char* const (&names)[N], int index)
{
    const auto unsignedIndex = static_cast<unsigned>(index);
    return unsignedIndex < N ? names[unsignedIndex] : "<noninit>";
}
} // namespace

void BuiltinShaderParamNames::Create()
{
    if (s_Tables != nullptr)
        return;
    s_Tables = new Tables();
    AddPrimaryNames(s_Tables->objectMatrices, kObjectMatrixNames);
    AddAliases(s_Tables->objectMatrices, kObjectMatrixAliases);
    Sort(s_Tables->objectMatrices);
    AddPrimaryNames(s_Tables->vectors, kVectorNames);
    AddAliases(s_Tables->vectors, kVectorAliases);
    AddArrays(s_Tables->vectors, kVectorArrays);
    Sort(s_Tables->vectors);
    AddPrimaryNames(s_Tables->matrices, kMatrixNames);
    AddAliases(s_Tables->matrices, kMatrixAliases);
    AddArrays(s_Tables->matrices, kMatrixArrays);
    Sort(s_Tables->matrices);
    AddPrimaryNames(s_Tables->texEnvs, kTexEnvNames);
    Sort(s_Tables->texEnvs);
}

void BuiltinShaderParamNames::Destroy()
{
    delete s_Tables;
    s_Tables = nullptr;
}

bool BuiltinShaderParamNames::IsCreated()
{
    return s_Tables != nullptr;
}

bool FindBuiltinObjectMatrixParam(const char* name, int* index)
{
    return s_Tables != nullptr && Find(&s_Tables->objectMatrices, name, index);
}

bool FindBuiltinVectorParam(const char* name, int* index)
{
    return s_Tables != nullptr && Find(&s_Tables->vectors, name, index);
}

bool FindBuiltinMatrixParam(const char* name, int* index)
{
    return s_Tables != nullptr && Find(&s_Tables->matrices, name, index);
}

bool FindBuiltinTexEnvParam(const char* name, int* index)
{
    return s_Tables != nullptr && Find(&s_Tables->texEnvs, name, index);
}

int GetBuiltinVectorArraySize(int index)
{
    return s_Tables != nullptr ? ArraySize(&s_Tables->vectors, index) : 0;
}

int GetBuiltinMatrixArraySize(int index)
{
    return s_Tables != nullptr ? ArraySize(&s_Tables->matrices, index) : 0;
}

const char* GetBuiltinVectorParamName(int index)
{
    return NameAt(kVectorNames, index);
}

const char* GetBuiltinMatrixParamName(int index)
{
    return NameAt(kMatrixNames, index);
}

const char* GetBuiltinTexEnvParamName(int index)
{
    return NameAt(kTexEnvNames, index);
}
