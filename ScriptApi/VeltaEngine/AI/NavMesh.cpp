#include "ScriptApi/VeltaEngine/AI/NavMesh.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine::AI
{
void NavMesh::Internal_CallOnNavMeshPreUpdate()
{
    const OnNavMeshPreUpdate handler = preUpdateHandler;
    if (handler)
        handler();
}

const Quenix::ClassInfo& NavMesh::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&NavMesh::preUpdateHandler, "preUpdateHandler", kFieldPublic),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&NavMesh::Internal_CallOnNavMeshPreUpdate>("Internal_CallOnNavMeshPreUpdate"),
    };
    static const ClassInfo info = DescribeClass<NavMesh>("VeltaEngine.AI", "NavMesh", fields, methods);
    return info;
}
} // namespace VeltaEngine::AI
