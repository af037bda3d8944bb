#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class BuiltinShaderParamNamesTest : public testing::Test
{
protected:
    void SetUp() override { BuiltinShaderParamNames::Create(); }
    void TearDown() override { BuiltinShaderParamNames::Destroy(); }
};

using Finder = bool (*)(const char*, int*);

struct LookupCase
{
    Finder find;
    const char* name;
    int index;
};

TEST_F(BuiltinShaderParamNamesTest, NamesAliasesAndArraysResolveToTheirIndices)
{
    const LookupCase cases[] = {
        {FindBuiltinObjectMatrixParam, "velta_ObjectToWorld", 0},
        {FindBuiltinObjectMatrixParam, "_Object2World", 0},
        {FindBuiltinObjectMatrixParam, "_World2Object", 1},
        {FindBuiltinObjectMatrixParam, "velta_MatrixVP", 5},
        {FindBuiltinVectorParam, "velta_LightColor3", 3},
        {FindBuiltinVectorParam, "glstate_light2_position", 10},
        {FindBuiltinVectorParam, "glstate_light3_attenuation", 27},
        {FindBuiltinVectorParam, "velta_LightAtten", 24},
        {FindBuiltinVectorParam, "_ShadowOffsets", 47},
        {FindBuiltinVectorParam, "_Time", 73},
        {FindBuiltinVectorParam, "velta_CameraWorldClipPlanes5", 92},
        {FindBuiltinVectorParam, "velta_StereoScaleOffset", 112},
        {FindBuiltinVectorParam, "velta LightIndicesOffsetAndCount", 113},
        {FindBuiltinMatrixParam, "glstate_matrix_projection", 0},
        {FindBuiltinMatrixParam, "velta_World2Shadow2", 8},
        {FindBuiltinMatrixParam, "_World2Shadow", 6},
        {FindBuiltinMatrixParam, "velta_WorldToShadow", 6},
        {FindBuiltinMatrixParam, "_LightMatrix0", 15},
        {FindBuiltinMatrixParam, "velta_ProbeVolumeWorldToObject", 18},
        {FindBuiltinTexEnvParam, "white", 0},
        {FindBuiltinTexEnvParam, "grey", 4},
        {FindBuiltinTexEnvParam, "velta_ProbeVolumeSH", 22},
    };
    for (const LookupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int index = -1;
        EXPECT_TRUE(c.find(c.name, &index));
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(BuiltinShaderParamNamesTest, UnknownAndNearMissNamesAreOrdinaryProperties)
{
    const LookupCase cases[] = {
        {FindBuiltinVectorParam, "velta_LightIndicesOffsetAndCount", 0},
        {FindBuiltinVectorParam, "velta_LightColor8", 0},
        {FindBuiltinVectorParam, "_time", 0},
        {FindBuiltinVectorParam, "", 0},
        {FindBuiltinMatrixParam, "velta_ObjectToWorld", 0},
        {FindBuiltinTexEnvParam, "White", 0},
        {FindBuiltinObjectMatrixParam, "velta_MatrixP", 0},
    };
    for (const LookupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int index = 77;
        EXPECT_FALSE(c.find(c.name, &index));
        EXPECT_EQ(index, 77);
    }
    EXPECT_TRUE(FindBuiltinVectorParam("_Time", nullptr));
}

TEST_F(BuiltinShaderParamNamesTest, ArraysRecordTheirLengthAtTheirFirstIndex)
{
    EXPECT_EQ(GetBuiltinVectorArraySize(24), 8);
    EXPECT_EQ(GetBuiltinVectorArraySize(25), 1);
    EXPECT_EQ(GetBuiltinVectorArraySize(87), 6);
    EXPECT_EQ(GetBuiltinVectorArraySize(55), 4);
    EXPECT_EQ(GetBuiltinMatrixArraySize(6), 4);
    EXPECT_EQ(GetBuiltinMatrixArraySize(0), 1);
}

TEST_F(BuiltinShaderParamNamesTest, IndicesGiveThePrimaryNameOrNoninit)
{
    EXPECT_STREQ(GetBuiltinVectorParamName(10), "velta_LightPosition2");
    EXPECT_STREQ(GetBuiltinVectorParamName(113), "velta LightIndicesOffsetAndCount");
    EXPECT_STREQ(GetBuiltinVectorParamName(114), "<noninit>");
    EXPECT_STREQ(GetBuiltinVectorParamName(-1), "<noninit>");
    EXPECT_STREQ(GetBuiltinMatrixParamName(8), "velta_WorldToShadow2");
    EXPECT_STREQ(GetBuiltinMatrixParamName(19), "<noninit>");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(8), "blackCube");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(23), "<noninit>");
}

TEST_F(BuiltinShaderParamNamesTest, EveryPrimaryNameFindsItsOwnIndex)
{
    for (int i = 0; i < 114; ++i)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(GetBuiltinVectorParamName(i), &index)) << i;
        EXPECT_EQ(index, i);
    }
    for (int i = 0; i < 19; ++i)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinMatrixParam(GetBuiltinMatrixParamName(i), &index)) << i;
        EXPECT_EQ(index, i);
    }
}

TEST(BuiltinShaderParamNames, LookupsBeforeCreationFindNothingAndCreateIsIdempotent)
{
    EXPECT_FALSE(FindBuiltinVectorParam("_Time", nullptr));
    BuiltinShaderParamNames::Create();
    BuiltinShaderParamNames::Create();
    EXPECT_TRUE(FindBuiltinVectorParam("_Time", nullptr));
    BuiltinShaderParamNames::Destroy();
    EXPECT_FALSE(BuiltinShaderParamNames::IsCreated());
}
} // namespace
