#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/TypeTree/CommonString.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/SameText.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"

namespace
{
// A well-formed object visits at most a few nodes per stored byte while skipping.
constexpr std::uint64_t kSkipVisitsPerByte = 64;
constexpr std::uint64_t kSkipVisitsSlack = 1024;
} // namespace

namespace
{
constexpr std::size_t kReservedStackEntries = 64;

bool HasFixedLayout(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && !node.AlignsAfter() && !node.AnyChildAligns();
}

// The smallest number of bytes one stored element can take: variable-size elements hold at
// least one element count.
std::uint64_t MinimumElementSize(const TypeTreeNode& element)
{
    if (element.m_ByteSize > 0)
        return static_cast<std::uint64_t>(element.m_ByteSize);
    return element.m_ByteSize == -1 ? 4 : 1;
}

bool IsFormerName(const FieldRenameRegistry::FormerNames* formerNames, const char* name)
{
    return formerNames != nullptr && formerNames->count(name) != 0;
}
// The node walks below run for every field read; these are the iterator's accessors written
// out here so that they inline into the walks.
const TypeTreeNode& StoredNode(const TypeTreeIterator& node)
{
    const TypeTree* tree = node.GetTree();
    if (tree == nullptr || node.GetNodeIndex() >= tree->NodeCount())
        return kDefaultTypeTreeNode;
    return tree->Nodes()[node.GetNodeIndex()];
}

const char* StoredText(const TypeTreeIterator& node, std::uint32_t encodedOffset)
{
    if ((encodedOffset & kCommonStringBit) != 0)
        return CommonStringText(encodedOffset & ~kCommonStringBit);
    const dynamic_array<char>& pool = node.GetTree()->StringBuffer();
    return encodedOffset < pool.size() ? pool.data() + encodedOffset : "";
}

const char* StoredName(const TypeTreeIterator& node)
{
    return node.IsNull() ? "" : StoredText(node, StoredNode(node).m_NameStrOffset);
}

const char* StoredType(const TypeTreeIterator& node)
{
    return node.IsNull() ? "" : StoredText(node, StoredNode(node).m_TypeStrOffset);
}

TypeTreeIterator FirstChildOf(const TypeTreeIterator& node)
{
    const TypeTree* tree = node.GetTree();
    if (tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = tree->Nodes();
    const std::size_t next = node.GetNodeIndex() + 1;
    if (next < nodes.size() && nodes[next].m_Level == StoredNode(node).m_Level + 1)
        return TypeTreeIterator(tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator NextOf(const TypeTreeIterator& node)
{
    const TypeTree* tree = node.GetTree();
    if (tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = tree->Nodes();
    const std::uint8_t level = StoredNode(node).m_Level;
    for (std::size_t index = node.GetNodeIndex() + 1; index < nodes.size(); ++index)
    {
        if (nodes[index].m_Level <= level)
        {
            if (nodes[index].m_Level == level)
                return TypeTreeIterator(tree, index);
            break;
        }
    }
    return TypeTreeIterator();
}

// True when the child's data always starts at the same distance from its parent's: it is not
// an array element and every sibling before it has a fixed layout.
bool HasFixedOffsetInParent(const TypeTreeIterator& parent, const TypeTreeIterator& child)
{
    const TypeTreeIterator first = FirstChildOf(parent);
    if (StoredNode(parent).m_IsArray != 0 && !(child == first))
        return false;
    for (TypeTreeIterator sibling = first; !(sibling == child); sibling = NextOf(sibling))
        if (sibling.IsNull() || !HasFixedLayout(StoredNode(sibling)))
            return false;
    return true;
}
} // namespace

TypeTreeSafeReadTransfer::TypeTreeSafeReadTransfer()
    : TransferBase(0), m_ObjectStart(0), m_ObjectSize(0), m_Entries(kMemTempAlloc),
      m_Arrays(kMemTempAlloc), m_DidReadLastProperty(false)
{
    m_Entries.Reserve(kReservedStackEntries);
    m_Arrays.Reserve(kReservedStackEntries);
}

CachedBlockReader& TypeTreeSafeReadTransfer::SetupRead(TypeTreeIterator root,
                                                       std::uint64_t objectStart,
                                                       std::uint64_t objectSize,
                                                       TransferFlags flags,
                                                       MemLabelIdentifier label)
{
    m_Flags = flags;
    m_MemLabel = label;
    m_Root = root;
    m_ObjectStart = objectStart;
    m_ObjectSize = objectSize;
    m_SkipBudget = kSkipVisitsPerByte * (objectSize + kSkipVisitsSlack);
    m_Entries.Resize(0);
    m_Arrays.Resize(0);
    m_DidReadLastProperty = false;
    m_RecordedPlan = nullptr;
    m_ReplayedPlan = nullptr;
    m_NextStep = m_StepsEnd = m_CacheUpdatedUpTo = nullptr;
    return m_Reader;
}

void TypeTreeSafeReadTransfer::PushEntry(TypeTreeIterator node, const char* typeName,
                                         std::uint64_t position)
{
    m_Entries.PushBack(Entry{node, typeName, position, 1, position, FirstChildOf(node)});
}

void TypeTreeSafeReadTransfer::UseReadPlan(TypeTreeReadPlan& plan)
{
    if (&plan.StoredTree() != m_Root.GetTree())
        return;
    if (plan.IsRecorded())
    {
        m_ReplayedPlan = &plan;
        m_NextStep = plan.Steps();
        m_StepsEnd = m_NextStep + plan.StepCount();
        m_CacheUpdatedUpTo = m_NextStep;
        return;
    }
    m_RecordedPlan = &plan;
    plan.MarkRecorded();
}

int TypeTreeSafeReadTransfer::BeginNode(const char* name, const char* typeName,
                                        ConversionFunction* converter, int options)
{
    ApplyDirectReadsToCache();
    const int result = BeginNodeWithCacheUpToDate(name, typeName, converter, options);
    m_CacheUpdatedUpTo = m_NextStep;
    return result;
}

void TypeTreeSafeReadTransfer::ApplyDirectReadsToCache()
{
    if (m_CacheUpdatedUpTo == m_NextStep)
        return;
    const TypeTreeReadPlan::Step& last = m_NextStep[-1];
    Entry& parent = Top();
    parent.cachedChild = last.child;
    parent.cachedPosition = parent.dataPosition + last.relativeOffset;
    m_CacheUpdatedUpTo = m_NextStep;
    m_DidReadLastProperty = true;
}

int TypeTreeSafeReadTransfer::BeginNodeWithCacheUpToDate(const char* name, const char* typeName,
                                                         ConversionFunction* converter,
                                                         int options)
{
    const auto depth = static_cast<std::uint32_t>(m_Entries.size());
    if (m_NextStep != m_StepsEnd)
    {
        const TypeTreeReadPlan::Step& step = *m_NextStep;
        if (!m_ReplayedPlan->IsStepFor(step, name, typeName, depth, options))
            m_NextStep = m_StepsEnd; // this read has left the recorded path: search from here
        else if (++m_NextStep, step.relativeOffset != TypeTreeReadPlan::kSearchedPosition)
            return ReplayStep(step, typeName, converter);
    }
    const int result = SearchNode(name, typeName, converter, options);
    if (m_RecordedPlan != nullptr)
        RecordStep(result, name, typeName, depth, options);
    return result;
}

int TypeTreeSafeReadTransfer::ReplayStep(const TypeTreeReadPlan::Step& step,
                                         const char* typeName, ConversionFunction* converter)
{
    m_DidReadLastProperty = false;
    if (converter != nullptr)
        *converter = step.result == kSafeReadFieldOtherType ? step.converter : nullptr;
    if (step.result == kSafeReadFieldAbsent)
        return kSafeReadFieldAbsent;
    Entry& parent = Top();
    const TypeTreeIterator child = step.child;
    const std::uint64_t position = parent.dataPosition + step.relativeOffset;
    parent.cachedChild = child;
    parent.cachedPosition = position;
    PushEntry(child, typeName, position);
    return step.result;
}

void TypeTreeSafeReadTransfer::RecordStep(int result, const char* name, const char* typeName,
                                          std::uint32_t depth, int options)
{
    TypeTreeReadPlan::Step step{};
    step.depth = depth;
    step.options = options;
    step.result = result;
    step.relativeOffset = TypeTreeReadPlan::kSearchedPosition;
    if (result == kSafeReadFieldAbsent)
    {
        step.relativeOffset = 0;
    }
    else if (depth > 0)
    {
        const Entry& child = Top();
        const Entry& parent = m_Entries[m_Entries.size() - 2];
        step.child = child.node;
        if (HasFixedOffsetInParent(parent.node, child.node))
            step.relativeOffset = child.dataPosition - parent.dataPosition;
        if (result == kSafeReadFieldOtherType)
            step.converter = FindConverter(StoredType(child.node), typeName);
    }
    if (!m_RecordedPlan->Record(step, name, typeName))
        m_RecordedPlan = nullptr;
}

int TypeTreeSafeReadTransfer::SearchNode(const char* name, const char* typeName,
                                         ConversionFunction* converter, int options)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;
    if (m_Root.IsNull())
        return kSafeReadFieldAbsent;

    if (m_Entries.empty())
    {
        if (!SameText(StoredName(m_Root), name))
            ErrorString("name != m_OldBaseType.Name()");
        PushEntry(m_Root, typeName, m_ObjectStart);
        return kSafeReadFieldFound;
    }

    Entry& parent = Top();
    TypeTreeIterator child;
    std::uint64_t position = 0;
    if (!FindChild(parent, name, child, position))
        return kSafeReadFieldAbsent;
    parent.cachedChild = child;
    parent.cachedPosition = position;

    if (StoredNode(parent.node).m_IsArray != 0 && !(child == FirstChildOf(parent.node)) &&
        !m_Arrays.empty())
        position = PositionOfElement(child, position);

    PushEntry(child, typeName, position);
    const TypeTreeNode& stored = StoredNode(child);
    if (SameText(StoredType(child), typeName) || (options & kSafeReadAcceptAnyType) != 0)
        return HasFixedLayout(stored) ? kSafeReadFieldFoundFixedSize : kSafeReadFieldFound;
    if (converter != nullptr)
        *converter = FindConverter(StoredType(child), typeName);
    return kSafeReadFieldOtherType;
}

bool TypeTreeSafeReadTransfer::FindChild(Entry& entry, const char* name, TypeTreeIterator& child,
                                         std::uint64_t& position)
{
    // Fields read in stored order are found at the cached child or the one after it.
    position = entry.cachedPosition;
    for (child = entry.cachedChild; !child.IsNull(); child = NextOf(child))
    {
        if (SameText(StoredName(child), name))
            return true;
        position = SkipNode(child, position);
    }

    const FieldRenameRegistry* renames = FieldRenameRegistryInstance();
    const FieldRenameRegistry::FormerNames* formerNames =
        renames != nullptr ? renames->Find(entry.requestedType, name) : nullptr;
    position = entry.dataPosition;
    for (child = FirstChildOf(entry.node); !child.IsNull(); child = NextOf(child))
    {
        if (SameText(StoredName(child), name) || IsFormerName(formerNames, StoredName(child)))
            return true;
        position = SkipNode(child, position);
    }
    return false;
}

std::uint64_t TypeTreeSafeReadTransfer::PositionOfElement(TypeTreeIterator element,
                                                          std::uint64_t firstPosition)
{
    ArrayRecord& array = m_Arrays.back();
    const std::int32_t index = array.elementIndex++;
    const TypeTreeNode& stored = StoredNode(element);
    if (HasFixedLayout(stored))
        return firstPosition +
               static_cast<std::uint64_t>(index) * static_cast<std::uint64_t>(stored.m_ByteSize);

    std::uint64_t position = firstPosition;
    std::int32_t reached = 0;
    if (array.cachedElementIndex <= index)
    {
        position = array.cachedElementPosition;
        reached = array.cachedElementIndex;
    }
    position = SkipElements(element, position, index - reached);
    array.cachedElementIndex = index;
    array.cachedElementPosition = position;
    return position;
}

void TypeTreeSafeReadTransfer::EndNode()
{
    // Direct reads since the last search were of the entry that ends here.
    DropDirectReadsFromCache();
    if (!m_Entries.empty())
        m_Entries.Resize(m_Entries.size() - 1);
    m_DidReadLastProperty = true;
}

bool TypeTreeSafeReadTransfer::BeginArray(const char* name, const char* typeName,
                                          std::int32_t& count)
{
    if (BeginNode(name, typeName, nullptr, 0) == kSafeReadFieldAbsent)
        return false;
    const TypeTreeIterator arrayNode = CurrentNode();
    ConversionFunction converter = nullptr;
    const int sizeResult = BeginNode("size", "int", &converter, 0);
    if (sizeResult != kSafeReadFieldAbsent)
    {
        const std::uint64_t sizePosition = CurrentPosition();
        if (sizeResult > 0)
            count = ReadStoredInt32At(sizePosition);
        else if (converter != nullptr)
            converter(&count, *this);
        EndNode();
        count = CheckedElementCount(count, sizePosition + 4, arrayNode);
    }
    m_Arrays.PushBack(ArrayRecord{0, ~std::uint64_t(0), 0x7fffffff});
    return true;
}

std::int32_t TypeTreeSafeReadTransfer::CheckedElementCount(std::int32_t count,
                                                           std::uint64_t position,
                                                           TypeTreeIterator arrayNode)
{
    if (count <= 0)
        return 0;
    const TypeTreeIterator first = FirstChildOf(arrayNode);
    const TypeTreeIterator element = first.IsNull() ? first : NextOf(first);
    // A stored array without an element node gives no element data: its count is checked as
    // if each element took one byte, so that it allocates no more than the object could hold.
    const std::uint64_t elementSize =
        element.IsNull() ? 1 : MinimumElementSize(StoredNode(element));
    const std::uint64_t end = m_ObjectStart + m_ObjectSize;
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * elementSize;
    if (position > end || end - position < needed)
    {
        m_Reader.LockRange(position, ~std::uint64_t(0));
        return 0;
    }
    return count;
}

void TypeTreeSafeReadTransfer::EndArray()
{
    if (!m_Arrays.empty())
        m_Arrays.Resize(m_Arrays.size() - 1);
    EndNode();
}

void TypeTreeSafeReadTransfer::TransferString(basic_string& data)
{
    std::int32_t count = static_cast<std::int32_t>(data.size());
    if (!BeginArray("Array", "Array", count))
        return;
    data.Resize(static_cast<std::size_t>(count));
    if (count != 0)
        std::memset(data.MutableData(), 0, data.size());
    if (count != 0)
    {
        const int result = BeginNode("data", "char", nullptr, 0);
        if (result == kSafeReadFieldFoundFixedSize && CurrentNode().Node().m_ByteSize == 1)
        {
            ReadBytesAt(CurrentPosition(), data.MutableData(), data.size());
            EndNode();
        }
        else if (result != kSafeReadFieldAbsent)
        {
            EndNode();
            SetElementIndex(0);
            for (std::size_t i = 0; i < data.size(); ++i)
            {
                char c = 0;
                Transfer(c, "data");
                data.MutableData()[i] = c;
            }
        }
    }
    EndArray();
}

void TypeTreeSafeReadTransfer::SetClassVersion(int version)
{
    if (!m_Entries.empty())
        Top().expectedVersion = version;
}

bool TypeTreeSafeReadTransfer::IsCurrentVersion() const
{
    return !m_Entries.empty() && Top().expectedVersion == StoredNode(Top().node).m_Version;
}

bool TypeTreeSafeReadTransfer::VersionEquals(int version) const
{
    return !m_Entries.empty() && StoredNode(Top().node).m_Version == version;
}

bool TypeTreeSafeReadTransfer::VersionAtMost(int version) const
{
    return !m_Entries.empty() && StoredNode(Top().node).m_Version <= version;
}

void TypeTreeSafeReadTransfer::SetCurrentTypeName(const char* typeName)
{
    if (!m_Entries.empty())
        Top().requestedType = typeName;
}

TypeTreeIterator TypeTreeSafeReadTransfer::CurrentNode() const
{
    return m_Entries.empty() ? TypeTreeIterator() : Top().node;
}

std::uint64_t TypeTreeSafeReadTransfer::CurrentPosition() const
{
    return m_Entries.empty() ? m_ObjectStart : Top().dataPosition;
}

void TypeTreeSafeReadTransfer::MoveCurrentEntryTo(std::uint64_t position)
{
    DropDirectReadsFromCache();
    Entry& entry = Top();
    entry.dataPosition = position;
    entry.cachedPosition = position;
    entry.cachedChild = FirstChildOf(entry.node);
}

void TypeTreeSafeReadTransfer::SetElementIndex(std::int32_t index)
{
    if (!m_Arrays.empty())
        m_Arrays.back().elementIndex = index;
}

std::uint64_t TypeTreeSafeReadTransfer::SkipNode(TypeTreeIterator node, std::uint64_t position)
{
    if (m_SkipBudget == 0)
    {
        // Far more visits than any well-formed object of this size needs: corrupted data.
        m_Reader.LockRange(position, ~std::uint64_t(0));
        return m_ObjectStart + m_ObjectSize + 1;
    }
    --m_SkipBudget;
    const TypeTreeNode& stored = StoredNode(node);
    if (stored.m_ByteSize != -1 && !stored.AnyChildAligns())
    {
        position += static_cast<std::uint64_t>(stored.m_ByteSize);
    }
    else if (stored.m_IsArray != 0)
    {
        const std::int32_t count = ReadStoredInt32At(position);
        position += 4;
        const TypeTreeIterator first = FirstChildOf(node);
        const TypeTreeIterator element = first.IsNull() ? first : NextOf(first);
        if (!element.IsNull() && count > 0)
        {
            const TypeTreeNode& elementNode = StoredNode(element);
            if (HasFixedLayout(elementNode))
                position += static_cast<std::uint64_t>(count) *
                            static_cast<std::uint64_t>(elementNode.m_ByteSize);
            else
                position = SkipElements(element, position, count);
        }
    }
    else
    {
        for (TypeTreeIterator child = FirstChildOf(node);
             !child.IsNull() && !IsPastObjectEnd(position); child = NextOf(child))
            position = SkipNode(child, position);
    }
    if (stored.AlignsAfter())
        position = (position + 3) & ~std::uint64_t(3);
    return position;
}

std::uint64_t TypeTreeSafeReadTransfer::SkipElements(TypeTreeIterator element,
                                                     std::uint64_t position, std::int32_t count)
{
    // Corrupt data must not keep the walk going: it stops past the object's end, and an
    // element that takes no bytes makes every later one (read at the same place) take none.
    for (std::int32_t i = 0; i < count && !IsPastObjectEnd(position); ++i)
    {
        const std::uint64_t next = SkipNode(element, position);
        if (next == position)
            break;
        position = next;
    }
    return position;
}

bool TypeTreeSafeReadTransfer::IsPastObjectEnd(std::uint64_t position) const
{
    return position > m_ObjectStart + m_ObjectSize || m_Reader.HasFailed();
}

std::int32_t TypeTreeSafeReadTransfer::ReadStoredInt32At(std::uint64_t position)
{
    std::int32_t value = 0;
    ReadBytesAt(position, &value, sizeof(value));
    if (SwapsBytes())
        SwapEndianBytes(value);
    return value;
}

void TypeTreeSafeReadTransfer::ReadBytesAt(std::uint64_t position, void* destination,
                                           std::size_t count)
{
    if (count == 0)
        return;
    // The whole value must lie inside the object: a value that starts inside and ends past
    // the end reads as zeros and reports the damage, rather than taking the next bytes.
    if (!m_Reader.LockRange(position, count))
    {
        std::memset(destination, 0, count);
        return;
    }
    // Fields read in stored order continue where the previous value ended.
    if (m_Reader.GetPosition() != position)
        m_Reader.SeekBlock(position);
    m_Reader.ReadRaw(destination, count);
}
