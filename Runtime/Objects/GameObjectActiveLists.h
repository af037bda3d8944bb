#pragma once

class GameObject;

// The link by which a game object that is active in the hierarchy sits in one of the two
// active lists. A node in no list has null links.
struct GameObjectListNode
{
    GameObjectListNode* next = nullptr;
    GameObjectListNode* previous = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
    // Links the node right after the head.
    void InsertAfter(GameObjectListNode& head);
};

// The two circular lists of active game objects, tagged and untagged; the searches by tag
// walk them. The game object class's initialise hook creates them, its clean-up hook frees
// them.
struct GameObjectActiveLists
{
    GameObjectListNode tagged;
    GameObjectListNode untagged;

    static void Create();
    static void Destroy();
    // Null outside the two hooks.
    static GameObjectActiveLists* Get();
};

// Calls visit(GameObject&) for each object of the list; the visitor must not change the list.
template <class Visitor>
void ForEachGameObjectInList(const GameObjectListNode& head, Visitor&& visit)
{
    for (GameObjectListNode* node = head.next; node != nullptr && node != &head; node = node->next)
        visit(*node->owner);
}
