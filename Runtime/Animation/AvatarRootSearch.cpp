#include "Runtime/Animation/AvatarRootSearch.h"

#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Web/Crc32.h"

#include <cstring>
#include <vector>

namespace
{
const char* NameOf(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObject();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

std::uint32_t NameHash(const Transform& transform)
{
    const char* name = NameOf(transform);
    return Crc32Final(Crc32Update(Crc32Initial(), name, std::strlen(name)));
}

// Skeleton nodes below `node` matched among the children of `transform`, recursively; the
// skeleton's parents always come before their children, so each node is visited once.
int MatchSkeletonBelow(const Transform& transform, const kinetra::Skeleton& skeleton,
                       std::int32_t node, std::uint32_t pathRegister)
{
    int count = 0;
    std::size_t start = 0;
    const std::size_t children = transform.GetChildCount();
    for (std::uint32_t n = std::uint32_t(node + 1); n < skeleton.m_Count; ++n)
    {
        if (skeleton.m_Node[n].m_ParentId != node || children == 0)
            continue;
        for (std::size_t step = 0; step < children; ++step)
        {
            const Transform& child = *transform.GetChild((start + step) % children);
            const std::uint32_t childRegister = ExtendPathRegister(pathRegister, NameOf(child));
            if (FinishPathRegister(childRegister) != skeleton.m_ID[n])
                continue;
            count += 1 + MatchSkeletonBelow(child, skeleton, std::int32_t(n), childRegister);
            ++start;
            break;
        }
    }
    return count;
}

int MatchChildNames(const Transform& transform, const kinetra::Skeleton& skeleton,
                    const std::uint32_t* nameHashes)
{
    int count = 0;
    for (std::size_t c = 0; c < transform.GetChildCount(); ++c)
    {
        const std::uint32_t hash = NameHash(*transform.GetChild(c));
        for (std::uint32_t n = 0; n < skeleton.m_Count; ++n)
            if (nameHashes[n] == hash)
                ++count;
    }
    return count;
}
} // namespace

std::uint32_t ExtendPathRegister(std::uint32_t pathRegister, const char* name)
{
    if (pathRegister != kEmptyPathRegister)
        pathRegister = Crc32Update(pathRegister, "/", 1);
    return Crc32Update(pathRegister, name, std::strlen(name));
}

Transform* AvatarRootSearch(const kinetra::Skeleton& skeleton, const std::uint32_t* nameHashes,
                            Transform& root, bool matchPaths)
{
    std::vector<Transform*> transforms;
    transforms.reserve(2 * std::size_t(skeleton.m_Count));
    std::vector<Transform*> pending{&root};
    const std::uint32_t bound = root.CountSubtree();
    while (!pending.empty() && transforms.size() < bound)
    {
        Transform* transform = pending.back();
        pending.pop_back();
        transforms.push_back(transform);
        for (std::size_t i = transform->GetChildCount(); i > 0; --i)
            pending.push_back(transform->GetChild(i - 1));
    }
    Transform* best = nullptr;
    int bestScore = 0;
    for (std::size_t i = 0; i < transforms.size(); ++i)
    {
        const Transform& transform = *transforms[i];
        const int score =
            matchPaths ? MatchSkeletonBelow(transform, skeleton, 0, kEmptyPathRegister)
                       : (nameHashes != nullptr ? MatchChildNames(transform, skeleton, nameHashes) : 0);
        if (score > bestScore)
        {
            bestScore = score;
            best = transforms[i];
        }
        if (best != nullptr && std::size_t(bestScore) >= transforms.size() - i - 1)
            break;
    }
    return best;
}
