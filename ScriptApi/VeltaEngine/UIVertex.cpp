#include "ScriptApi/VeltaEngine/UIVertex.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Color32 UIVertex::s_DefaultColor(255, 255, 255, 255);
const Vector4 UIVertex::s_DefaultTangent(1.0f, 0.0f, 0.0f, -1.0f);
const UIVertex UIVertex::simpleVert = [] {
    UIVertex vertex;
    vertex.vertexNormal = Vector3(0.0f, 0.0f, -1.0f);
    vertex.vertexColor = s_DefaultColor;
    vertex.vertexTangent = s_DefaultTangent;
    return vertex;
}();

const Quenix::ClassInfo& UIVertex::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UIVertex::vertexPosition, "vertexPosition"), DescribeField(&UIVertex::vertexNormal, "vertexNormal"),
        DescribeField(&UIVertex::vertexColor, "vertexColor"),       DescribeField(&UIVertex::texCoord0, "texCoord0"),
        DescribeField(&UIVertex::texCoord1, "texCoord1"),           DescribeField(&UIVertex::texCoord2, "texCoord2"),
        DescribeField(&UIVertex::texCoord3, "texCoord3"),           DescribeField(&UIVertex::vertexTangent, "vertexTangent"),
    };
    static const ClassInfo info = DescribeClass<UIVertex>("VeltaEngine", "UIVertex", fields);
    return info;
}

const Quenix::ClassInfo& UICharInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UICharInfo::cursorPos, "cursorPos"),
        DescribeField(&UICharInfo::charWidth, "charWidth"),
    };
    static const ClassInfo info = DescribeClass<UICharInfo>("VeltaEngine", "UICharInfo", fields);
    return info;
}

const Quenix::ClassInfo& UILineInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UILineInfo::startCharIdx, "startCharIdx"),
        DescribeField(&UILineInfo::height, "height"),
        DescribeField(&UILineInfo::topY, "topY"),
        DescribeField(&UILineInfo::leading, "leading"),
    };
    static const ClassInfo info = DescribeClass<UILineInfo>("VeltaEngine", "UILineInfo", fields);
    return info;
}
} // namespace VeltaEngine
