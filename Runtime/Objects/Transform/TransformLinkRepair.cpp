#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <unordered_set>
#include <vector>

void Transform::DetachFromFatherLink()
{
    Transform* father = m_Father;
    m_Father = nullptr;
    if (father == nullptr)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < father->m_Children.size(); ++i)
        if (father->m_Children[i] != this)
            father->m_Children[kept++] = father->m_Children[i];
    father->m_Children.Resize(kept);
}

Transform& Transform::RepairLoadedTree()
{
    // Up to the root. The father link is the one trusted: a father that does not list its
    // child gets it appended, as the consistency check does.
    std::unordered_set<const Transform*> ancestors{this};
    Transform* top = this;
    while (Transform* father = top->m_Father)
    {
        if (!ancestors.insert(father).second)
        {
            ErrorStringObject("CheckConsistency: Transform parent chain loops back on itself; "
                              "detached from its parent",
                              top->GetInstanceID());
            top->DetachFromFatherLink();
            break;
        }
        if (father->FindChildSlot(top) == father->m_Children.size())
            father->m_Children.PushBack(top);
        top = father;
    }

    // Down the child lists: once every listed child names the list's owner as its father, and
    // only once, each transform is reached once.
    std::vector<Transform*> pending{top};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        transform->RepairChildList();
        for (Transform* child : transform->m_Children)
            pending.push_back(child);
    }
    return *top;
}
