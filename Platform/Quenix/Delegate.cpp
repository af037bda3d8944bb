#include "Platform/Quenix/Delegate.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ObjectPrefix.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cstring>
#include <new>
#include <vector>

namespace Quenix::detail
{
namespace
{
bool EntriesEqual(const DelegateEntry& a, const DelegateEntry& b)
{
    return a.target == b.target && a.method == b.method;
}

const MethodInfo* FindByIdentity(const ClassInfo* objectClass, const void* identity)
{
    int depth = 0;
    for (const ClassInfo* c = objectClass; c != nullptr && depth < 256; c = c->parent, ++depth)
        for (std::uint32_t i = 0; i < c->methodCount; ++i)
            if (c->methods[i].identity == identity)
                return &c->methods[i];
    return nullptr;
}
} // namespace

const ClassInfo& DelegateList::StaticClass()
{
    return Corlib::MulticastDelegate();
}

DelegateList::~DelegateList()
{
    DelegateEntry* entries = Entries();
    for (std::uint32_t i = 0; i < m_Count; ++i)
    {
        Object* target = entries[i].target;
        entries[i].target = nullptr;
        Release(target);
    }
}

Ref<DelegateList> NewDelegateList(const DelegateEntry* entries, std::uint32_t count)
{
    if (count == 0)
        return nullptr;
    void* memory = AllocateObjectMemory(sizeof(DelegateList) + count * sizeof(DelegateEntry));
    if (memory == nullptr)
        throw std::bad_alloc();
    SetConstructingClass(&DelegateList::StaticClass());
    DelegateList* list = new (memory) DelegateList();
    list->m_Count = count;
    std::memcpy(static_cast<void*>(list->Entries()), entries, count * sizeof(DelegateEntry));
    for (std::uint32_t i = 0; i < count; ++i)
        Retain(entries[i].target);
    return Ref<DelegateList>::Adopt(list);
}

Ref<DelegateList> CombineDelegates(DelegateList* a, DelegateList* b)
{
    if (a == nullptr)
        return Ref<DelegateList>(b);
    if (b == nullptr)
        return Ref<DelegateList>(a);
    std::vector<DelegateEntry> entries(a->Entries(), a->Entries() + a->Count());
    entries.insert(entries.end(), b->Entries(), b->Entries() + b->Count());
    return NewDelegateList(entries.data(), static_cast<std::uint32_t>(entries.size()));
}

Ref<DelegateList> RemoveDelegates(DelegateList* a, DelegateList* b)
{
    if (a == nullptr || b == nullptr || b->Count() > a->Count())
        return Ref<DelegateList>(a);
    const std::uint32_t count = a->Count();
    const std::uint32_t removed = b->Count();
    for (std::uint32_t start = count - removed + 1; start-- > 0;)
    {
        bool match = true;
        for (std::uint32_t i = 0; i < removed && match; ++i)
            match = EntriesEqual(a->Entries()[start + i], b->Entries()[i]);
        if (!match)
            continue;
        std::vector<DelegateEntry> kept(a->Entries(), a->Entries() + start);
        kept.insert(kept.end(), a->Entries() + start + removed, a->Entries() + count);
        return NewDelegateList(kept.data(), static_cast<std::uint32_t>(kept.size()));
    }
    return Ref<DelegateList>(a);
}

bool DelegatesEqual(const DelegateList* a, const DelegateList* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->Count() != b->Count())
        return false;
    for (std::uint32_t i = 0; i < a->Count(); ++i)
        if (!EntriesEqual(a->Entries()[i], b->Entries()[i]))
            return false;
    return true;
}

const MethodInfo* DelegateMethod(const DelegateList* list)
{
    if (list == nullptr || list->Count() == 0)
        return nullptr;
    const DelegateEntry& last = list->Entries()[list->Count() - 1];
    if (last.target != nullptr)
        return FindByIdentity(last.target->GetClass(), last.method);
    return nullptr;
}

void TraceDelegateList(Object* object, ReferenceVisitor& visitor)
{
    DelegateList* list = static_cast<DelegateList*>(object);
    for (std::uint32_t i = 0; i < list->Count(); ++i)
        visitor.Visit(&list->Entries()[i].target);
}

void ThrowDelegateBinding(const MethodInfo* method)
{
    if (method == nullptr)
        Throw<System::ArgumentNullException>(String::FromUtf8("method"));
    Throw<System::ArgumentException>(String::FromUtf8("method arguments are incompatible"));
}

const ClassInfo& ClosureClass()
{
    static const ClassInfo info = [] {
        ClassInfo closure;
        closure.classNamespace = "Quenix";
        closure.name = "<>c__DisplayClass";
        closure.parent = &Corlib::ObjectClass();
        closure.flags = kClassSealed;
        return closure;
    }();
    return info;
}
} // namespace Quenix::detail
