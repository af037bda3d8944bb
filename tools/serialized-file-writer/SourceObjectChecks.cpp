#include "tools/serialized-file-writer/SourceObjectChecks.h"

#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "tools/serialized-file-writer/SourceObjectName.h"

#include <cstdio>
#include <unordered_map>

namespace
{
enum class WalkState
{
    kOnPath,
    kDone,
};

using PathIds = std::unordered_map<const Object*, std::int64_t>;

std::string Describe(const PathIds& pathIds, const Transform* transform)
{
    if (transform == nullptr)
        return "none";
    const auto found = pathIds.find(transform);
    return found != pathIds.end() ? "pathID " + std::to_string(found->second) : "another object";
}

std::string NameOf(const PathIds& pathIds, const Object& object)
{
    const auto found = pathIds.find(&object);
    return SourceObjectName(found != pathIds.end() ? found->second : 0, object.GetClassName());
}

bool CheckChildrenNameTheirFather(const Transform& transform, const PathIds& pathIds,
                                  std::string& error)
{
    for (std::size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        const Transform* child = transform.GetChild(i);
        if (child != nullptr && child->GetParent() != &transform)
        {
            error = NameOf(pathIds, transform) + ", field \"m_Children[" + std::to_string(i) +
                    "]\": lists " + Describe(pathIds, child) + ", whose m_Father is " +
                    Describe(pathIds, child->GetParent());
            return false;
        }
    }
    return true;
}

// Follows every transform's chain of fathers once: a chain that comes back to a transform
// still on the walked path is a cycle. Each transform is walked over at most twice.
bool CheckNoParentCycle(const std::vector<const Transform*>& transforms, const PathIds& pathIds,
                        std::string& error)
{
    std::unordered_map<const Transform*, WalkState> states;
    std::vector<const Transform*> path;
    for (const Transform* start : transforms)
    {
        path.clear();
        const Transform* at = start;
        while (at != nullptr && states.find(at) == states.end())
        {
            states.emplace(at, WalkState::kOnPath);
            path.push_back(at);
            at = at->GetParent();
        }
        if (at != nullptr && states[at] == WalkState::kOnPath)
        {
            std::string cycle = Describe(pathIds, at);
            std::size_t first = 0;
            while (path[first] != at)
                ++first;
            for (std::size_t i = first + 1; i < path.size(); ++i)
                cycle += " -> " + Describe(pathIds, path[i]);
            error = NameOf(pathIds, *at) + ", field \"m_Father\": the fathers form a cycle (" +
                    cycle + " -> " + Describe(pathIds, at) + ")";
            return false;
        }
        for (const Transform* walked : path)
            states[walked] = WalkState::kDone;
    }
    return true;
}

bool CheckFixedTimeStep(const TimeManager& manager, const PathIds& pathIds, std::string& error)
{
    const float step = manager.GetFixedDeltaTime();
    if (step > 0.0f)
        return true;
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(step));
    error = NameOf(pathIds, manager) + ", field \"Fixed Timestep\": must be positive, not " + text;
    return false;
}
} // namespace

bool CheckFilledSourceObjects(const std::vector<FilledSourceObject>& objects, std::string& error)
{
    PathIds pathIds;
    std::vector<const Transform*> transforms;
    for (const FilledSourceObject& filled : objects)
    {
        pathIds.emplace(filled.object, filled.pathId);
        if (filled.object->Is<Transform>())
            transforms.push_back(static_cast<const Transform*>(filled.object));
    }
    for (const FilledSourceObject& filled : objects)
    {
        if (filled.object->Is<TimeManager>() &&
            !CheckFixedTimeStep(*static_cast<const TimeManager*>(filled.object), pathIds, error))
            return false;
    }
    for (const Transform* transform : transforms)
        if (!CheckChildrenNameTheirFather(*transform, pathIds, error))
            return false;
    return CheckNoParentCycle(transforms, pathIds, error);
}

bool CheckFieldsBeforeReading(const Object& object, std::int64_t pathId, const char* version,
                              std::string& error)
{
    if (!object.Is<BuildSettings>())
        return true;
    if (version != nullptr && IsSupportedBuildSettingsVersion(version))
        return true;
    error = SourceObjectName(pathId, object.GetClassName()) + ", field \"m_Version\": " +
            (version == nullptr ? std::string("is missing")
                                : "\"" + std::string(version) + "\" is too old") +
            "; build settings need the version of the engine that wrote them, 5.0.0a1 or later";
    return false;
}
