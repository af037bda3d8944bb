#include "Runtime/Serialization/Json/JsonReadTransfer.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ExactJsonNumberHandler.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"

#include <cstring>

namespace
{
constexpr std::size_t kReservedMetaFlagLevels = 64;
// Iterative: the parse keeps its nesting on the heap, so text that nests without end cannot
// exhaust the stack. Numbers are converted exactly, so the shortest text of a double reads back
// as that double.
constexpr unsigned kJsonParseFlags =
    rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag | kJsonExactNumberParseFlags;
using JsonReader =
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>;
// Values of a pool are not freed one by one, so destroying a deep document does not recurse.
static_assert(!JsonPoolAllocator::kNeedFree);

bool NameEquals(const JsonValue& memberName, const char* name, std::size_t nameLength)
{
    return memberName.GetStringLength() == nameLength &&
           std::memcmp(memberName.GetString(), name, nameLength) == 0;
}

const JsonValue* FindObjectMember(const JsonValue& object, const char* name)
{
    const std::size_t nameLength = std::strlen(name);
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        if (NameEquals(member->name, name, nameLength))
            return &member->value;
    return nullptr;
}
} // namespace

JsonReadTransfer::JsonReadTransfer(const char* text, TransferFlags options,
                                   MemLabelIdentifier label)
    : TransferBase(options, label), m_DeclaredVersion(0), m_CurrentTypeName(nullptr),
      m_DidReadLastProperty(false), m_ParseFailed(false), m_CurrentNode(nullptr),
      m_MetaFlagStack(kMemTempAlloc), m_Allocator(kJsonPoolChunkSize, &m_BaseAllocator),
      m_Document(&m_Allocator, kJsonParseStackCapacity, &m_StackAllocator), m_ArrayCursor(0)
{
    InitializeBookkeeping();
    // The text is parsed in place in a copy kept in the document's pool: numbers and strings are
    // then read where they stand instead of being copied one by one.
    char* copy = nullptr;
    if (text != nullptr)
    {
        const std::size_t size = std::strlen(text) + 1;
        copy = static_cast<char*>(m_Allocator.Malloc(size));
        if (copy != nullptr)
            std::memcpy(copy, text, size);
    }
    if (copy != nullptr)
        Parse(copy, copy, true);
    else
        Parse(nullptr, text, false);
}

JsonReadTransfer::JsonReadTransfer(char* text, TransferFlags options, MemLabelIdentifier label,
                                   bool inPlace)
    : TransferBase(options, label), m_DeclaredVersion(0), m_CurrentTypeName(nullptr),
      m_DidReadLastProperty(false), m_ParseFailed(false), m_CurrentNode(nullptr),
      m_MetaFlagStack(kMemTempAlloc), m_Allocator(kJsonPoolChunkSize, &m_BaseAllocator),
      m_Document(&m_Allocator, kJsonParseStackCapacity, &m_StackAllocator), m_ArrayCursor(0)
{
    InitializeBookkeeping();
    Parse(text, text, inPlace);
}

JsonReadTransfer::~JsonReadTransfer() = default;

void JsonReadTransfer::InitializeBookkeeping()
{
    m_MetaFlagStack.Reserve(kReservedMetaFlagLevels);
    m_MetaFlagStack.PushBack(MetaFlagEntry{-1, kMetaNone});
}

void JsonReadTransfer::Parse(char* text, const char* constText, bool inPlace)
{
    m_ParseFailed = true;
    m_Document.SetNull();
    auto generate = [&](JsonDocument& document)
    {
        JsonReader reader(&m_StackAllocator, kJsonParseStackCapacity);
        ExactJsonNumberHandler<JsonDocument> handler(document);
        if (inPlace && text != nullptr)
        {
            rapidjson::InsituStringStream stream(text);
            m_ParseFailed =
                reader.Parse<kJsonParseFlags | rapidjson::kParseInsituFlag>(stream, handler)
                    .IsError();
        }
        else
        {
            rapidjson::StringStream stream(constText);
            m_ParseFailed = reader.Parse<kJsonParseFlags>(stream, handler).IsError();
        }
        return !m_ParseFailed;
    };
    if (constText != nullptr)
        m_Document.Populate(generate);
    if (m_ParseFailed)
        m_Document.SetNull();
    m_CurrentNode = &m_Document;
}

bool JsonReadTransfer::BeginField(const char* name, const char* typeName,
                                  TransferMetaFlags metaFlags, FieldScope& scope)
{
    m_DidReadLastProperty = false;
    if ((metaFlags & kMetaJsonSkippable) != 0 && HasFlag(kJsonTransferSkipMarkedFields))
        return false;
    if (name != nullptr && (m_CurrentNode == nullptr || !m_CurrentNode->IsObject()))
        return false;
    const JsonValue* found = FindMember(m_CurrentNode, name);
    if (found == nullptr)
        return false;
    scope.node = m_CurrentNode;
    scope.typeName = m_CurrentTypeName;
    m_CurrentNode = found;
    m_CurrentTypeName = typeName;
    PushMetaFlags(metaFlags);
    return true;
}

void JsonReadTransfer::EndField(const FieldScope& scope)
{
    m_DidReadLastProperty = true;
    PopMetaFlags();
    m_CurrentNode = scope.node;
    m_CurrentTypeName = scope.typeName;
}

void JsonReadTransfer::BeginElement(const JsonValue* element, const char* typeName)
{
    m_CurrentNode = element;
    m_CurrentTypeName = typeName;
    // Every element is a value of its own, with a version of its own.
    PushMetaFlags(kMetaNone);
}

void JsonReadTransfer::EndElement()
{
    PopMetaFlags();
}

void JsonReadTransfer::PushMetaFlags(TransferMetaFlags metaFlags)
{
    m_MetaFlagStack.PushBack(MetaFlagEntry{-1, metaFlags | CurrentMetaFlags()});
}

void JsonReadTransfer::PopMetaFlags()
{
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.Resize(m_MetaFlagStack.size() - 1);
}

bool JsonReadTransfer::HasReaderLabel() const
{
    return m_MemLabel != kMemTempLabels;
}

bool JsonReadTransfer::IsArrayNodeOrReport(const JsonValue& node)
{
    if (node.IsArray())
        return true;
    ErrorString("Unexpected node type.");
    return false;
}

void JsonReadTransfer::TransferString(basic_string& data)
{
    JsonToString(*m_CurrentNode, data);
}

const JsonValue* JsonReadTransfer::LookupMember(const JsonValue* parent, const char* name)
{
    if (parent == nullptr)
        return nullptr;
    if (parent->IsObject())
        return name != nullptr ? FindObjectMember(*parent, name) : nullptr;
    if (parent->IsArray())
    {
        if (m_ArrayCursor >= parent->Size())
            return nullptr;
        return &(*parent)[m_ArrayCursor++];
    }
    return nullptr;
}

const JsonValue* JsonReadTransfer::FindMember(const JsonValue* parent, const char* name)
{
    if (const JsonValue* found = LookupMember(parent, name))
        return found;
    if (name == nullptr || m_CurrentTypeName == nullptr)
        return nullptr;
    const FieldRenameRegistry* renames = FieldRenameRegistryInstance();
    const FieldRenameRegistry::FormerNames* formerNames =
        renames != nullptr ? renames->Find(m_CurrentTypeName, name) : nullptr;
    if (formerNames == nullptr)
        return nullptr;
    for (const char* formerName : *formerNames)
        if (const JsonValue* found = LookupMember(parent, formerName))
            return found;
    return nullptr;
}

bool JsonReadTransfer::HasMember(const char* name) const
{
    if (m_CurrentNode == nullptr)
        return false;
    if (m_CurrentNode->IsObject())
        return name != nullptr && FindObjectMember(*m_CurrentNode, name) != nullptr;
    if (m_CurrentNode->IsArray())
        return m_ArrayCursor < m_CurrentNode->Size();
    return false;
}

std::int32_t JsonReadTransfer::GetVersion()
{
    MetaFlagEntry& top = m_MetaFlagStack.back();
    if (top.version != -1)
        return top.version;
    const JsonValue* versionNode = nullptr;
    // Only an object can carry the member; an array node must not move its cursor here.
    if (m_CurrentNode != nullptr && m_CurrentNode->IsObject())
        versionNode = FindObjectMember(*m_CurrentNode, "serializedVersion");
    top.version = versionNode != nullptr ? JsonToSigned32(*versionNode) : 1;
    return top.version;
}
