#pragma once

#include <cstddef>

// An intrusive registry of audio objects: each object embeds one node per registry it can
// join; registering appends, iteration runs from the oldest entry to the newest. A node in no
// registry has null links; the registry never allocates.
template <class T>
struct AudioRegistryNode
{
    AudioRegistryNode* previous = nullptr;
    AudioRegistryNode* next = nullptr;
    T* owner = nullptr;

    explicit AudioRegistryNode(T* object = nullptr) : owner(object) {}
    AudioRegistryNode(const AudioRegistryNode&) = delete;
    AudioRegistryNode& operator=(const AudioRegistryNode&) = delete;
    ~AudioRegistryNode() { Unlink(); }

    bool IsInList() const { return next != nullptr; }

    void Unlink()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }
};

template <class T>
class AudioRegistry
{
public:
    using Node = AudioRegistryNode<T>;

    AudioRegistry() { m_Head.previous = m_Head.next = &m_Head; }
    ~AudioRegistry() { Clear(); }
    AudioRegistry(const AudioRegistry&) = delete;
    AudioRegistry& operator=(const AudioRegistry&) = delete;

    // Appends the node, unlinking it from wherever it was first.
    void Add(Node& node)
    {
        node.Unlink();
        node.previous = m_Head.previous;
        node.next = &m_Head;
        m_Head.previous->next = &node;
        m_Head.previous = &node;
    }

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    std::size_t Count() const
    {
        std::size_t count = 0;
        for (const Node* node = m_Head.next; node != &m_Head; node = node->next)
            ++count;
        return count;
    }
    // The newest entry's owner, null when empty.
    T* Newest() const { return IsEmpty() ? nullptr : m_Head.previous->owner; }
    T* Oldest() const { return IsEmpty() ? nullptr : m_Head.next->owner; }

    // Calls visit(owner) oldest first; the successor is fetched before each call, so the
    // visited entry may leave the registry.
    template <class Visit>
    void ForEach(Visit&& visit)
    {
        for (Node* node = m_Head.next; node != &m_Head;)
        {
            Node* next = node->next;
            visit(*node->owner);
            node = next;
        }
    }

    void Clear()
    {
        while (!IsEmpty())
            m_Head.next->Unlink();
    }

private:
    Node m_Head;
};
