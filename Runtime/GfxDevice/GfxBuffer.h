#pragma once

#include <cstdint>

// The two links that put an object on a circular doubly linked list with a head element. An
// unlinked element has null links.
class ListElement
{
public:
    ListElement() = default;
    ListElement(const ListElement&) = delete;
    ListElement& operator=(const ListElement&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    ListElement* GetNext() const { return m_Next; }
    ListElement* GetPrevious() const { return m_Previous; }
    // Links this element right after `position` (unlinking it first when it is linked).
    void InsertAfter(ListElement& position);
    void RemoveFromList();
    // Makes this element the head of an empty list (it links to itself).
    void MakeEmptyListHead();

private:
    ListElement* m_Previous = nullptr;
    ListElement* m_Next = nullptr;
};

enum GfxBufferTarget : std::uint32_t
{
    kGfxBufferTargetVertex = 1u << 0,
    kGfxBufferTargetIndex = 1u << 1,
    kGfxBufferTargetConstant = 1u << 2,
    kGfxBufferTargetStructured = 1u << 3,
};

enum GfxBufferMode : std::uint32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeStream = 2,
};

struct GfxBufferDesc
{
    std::uint32_t size = 0;
    std::uint32_t stride = 0;
    std::uint32_t target = kGfxBufferTargetVertex;
    std::uint32_t mode = kGfxBufferModeImmutable;
};

// The base of every device buffer. The device that made it keeps it on its live buffer list
// until it is destroyed; implementations add their own fields.
class GfxBuffer : public ListElement
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() = default;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }

protected:
    GfxBufferDesc m_Desc;
};
