#include "Runtime/Serialization/Json/JsonWriteTransfer.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialization/Json/JsonMetaFlags.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace
{
constexpr std::size_t kReservedMetaFlagLevels = 64;
constexpr unsigned kJsonWriteFlags = rapidjson::kWriteNanAndInfFlag;

constexpr int kIndentWidth = 4;
// The writer's nesting stack starts this deep and grows as needed.
constexpr std::size_t kWriterLevelDepth = 8;

void AppendNewLine(basic_string& out, int depth)
{
    out += '\n';
    for (int i = 0; i < depth * kIndentWidth; ++i)
        out += ' ';
}

// Lays compact text out with one member or element per line. This library version's indenting
// writer cannot print NaN and infinities, so the compact text is re-laid instead.
void IndentCompactText(const char* text, std::size_t length, basic_string& out)
{
    out.AssignChars("", 0);
    out.Reserve(length * 2);
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (inString)
        {
            out += c;
            if (c == '\\' && i + 1 < length)
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c)
        {
        case '"':
            inString = true;
            out += c;
            break;
        case '{':
        case '[':
            out += c;
            if (i + 1 < length && (text[i + 1] == '}' || text[i + 1] == ']'))
                out += text[++i];
            else
                AppendNewLine(out, ++depth);
            break;
        case '}':
        case ']':
            AppendNewLine(out, --depth);
            out += c;
            break;
        case ',':
            out += c;
            AppendNewLine(out, depth);
            break;
        case ':':
            out += ": ";
            break;
        default:
            out += c;
        }
    }
}
// Writes the document's text, compact or indented, into the target; the text and the writer's
// nesting stack take their memory from the allocator.
template <class Allocator>
void WriteDocumentText(const JsonDocument& document, Allocator* allocator, basic_string& target,
                       int flags)
{
    using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, Allocator>;
    Buffer buffer(allocator);
    rapidjson::Writer<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, Allocator, kJsonWriteFlags>
        writer(buffer, allocator, kWriterLevelDepth);
    document.Accept(writer);
    if ((flags & kJsonOutputIndented) != 0)
        IndentCompactText(buffer.GetString(), buffer.GetSize(), target);
    else
        target.AssignChars(buffer.GetString(), buffer.GetSize());
}
} // namespace

JsonWriteTransfer::JsonWriteTransfer(TransferFlags options)
    : TransferBase(options), m_MetaFlagStack(kMemTempAlloc), m_CurrentNode(nullptr),
      m_Allocator(kJsonPoolChunkSize, &m_BaseAllocator),
      m_Document(rapidjson::kObjectType, &m_Allocator, kJsonParseStackCapacity, &m_StackAllocator)
{
    StartMetaFlags();
}

JsonWriteTransfer::JsonWriteTransfer(TransferFlags options, void* poolBuffer,
                                     std::size_t poolBufferSize)
    : TransferBase(options), m_MetaFlagStack(kMemTempAlloc), m_CurrentNode(nullptr),
      m_Allocator(poolBuffer, poolBufferSize, poolBufferSize, &m_BaseAllocator),
      m_TextInPool(true),
      m_Document(rapidjson::kObjectType, &m_Allocator, kJsonParseStackCapacity, &m_StackAllocator)
{
    StartMetaFlags();
}

void JsonWriteTransfer::StartMetaFlags()
{
    m_MetaFlagStack.Reserve(kReservedMetaFlagLevels);
    m_MetaFlagStack.PushBack(kMetaNone);
    m_CurrentNode = &m_Document;
}

JsonWriteTransfer::~JsonWriteTransfer() = default;

bool JsonWriteTransfer::IsSkipped(TransferMetaFlags metaFlags) const
{
    return (metaFlags & kMetaJsonSkippable) != 0 && HasFlag(kJsonTransferSkipMarkedFields);
}

JsonValue* JsonWriteTransfer::BeginField(TransferMetaFlags metaFlags, JsonValue& value)
{
    m_MetaFlagStack.PushBack(metaFlags | CurrentMetaFlags());
    JsonValue* parent = m_CurrentNode;
    m_CurrentNode = &value;
    return parent;
}

void JsonWriteTransfer::EndField(JsonValue& parent, const char* name, JsonValue& value)
{
    AddToParent(parent, name, value);
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.Resize(m_MetaFlagStack.size() - 1);
    m_CurrentNode = &parent;
}

void JsonWriteTransfer::AddToParent(JsonValue& parent, const char* name, JsonValue& value)
{
    if (parent.IsArray())
    {
        parent.PushBack(value, m_Allocator);
    }
    else if (parent.IsObject())
    {
        const char* keyText = name != nullptr ? name : "";
        JsonValue key;
        if (HasFlag(kJsonTransferReferenceSourceTexts))
            key.SetString(rapidjson::StringRef(keyText));
        else
            key.SetString(keyText, m_Allocator);
        parent.AddMember(key, value, m_Allocator);
    }
    else
    {
        ErrorString("Unexpected node type.");
        value.SetNull();
    }
}

void JsonWriteTransfer::TransferString(const basic_string& data)
{
    const auto length = static_cast<rapidjson::SizeType>(data.size());
    if (HasFlag(kJsonTransferReferenceSourceTexts))
        m_CurrentNode->SetString(rapidjson::StringRef(data.c_str(), length));
    else
        m_CurrentNode->SetString(data.c_str(), length, m_Allocator);
}

void JsonWriteTransfer::SetVersion(std::int32_t version)
{
    if (!m_CurrentNode->IsObject())
        return;
    const basic_string text = FormatString("%d", version);
    JsonValue value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), m_Allocator);
    m_CurrentNode->AddMember(rapidjson::StringRef("serializedVersion"), value, m_Allocator);
}

void JsonWriteTransfer::OutputToString(basic_string& target, int flags)
{
    // A small document's text is made in its pool, next to it on the caller's stack; a large
    // one's growing text would leave every outgrown copy in the pool.
    if (m_TextInPool)
        WriteDocumentText(m_Document, &m_Allocator, target, flags);
    else
        WriteDocumentText(m_Document, &m_StackAllocator, target, flags);
}
