#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

struct TypeRecord;

enum EngineMessageOptions : std::int32_t
{
    // Script behaviours may receive it: a class's default handler takes it.
    kMessageScriptsMayReceive = 1 << 0,
    kMessageCarriedForSenders = 1 << 2,
    // The message belongs to the group numbered first.
    kMessageFirstGroup = 1 << 3,
};

// A named engine message, declared once as a static object. Construction appends it to the
// process-wide message list; the message handler registry numbers the list at start-up.
class EngineMessageId
{
public:
    EngineMessageId(const char* name, std::int32_t options, const TypeRecord* parameterType,
                    const char* scriptParameterTypeName = nullptr);

    EngineMessageId(const EngineMessageId&) = delete;
    EngineMessageId& operator=(const EngineMessageId&) = delete;

    const char* GetName() const { return m_Name; }
    const char* GetScriptParameterTypeName() const { return m_ScriptParameterTypeName; }
    // The position after sorting; -1 until the registry is initialised.
    std::int32_t GetMessageIndex() const { return m_MessageIndex; }
    void SetMessageIndex(std::int32_t index) { m_MessageIndex = index; }
    const TypeRecord* GetParameterType() const { return m_ParameterType; }
    std::int32_t GetOptions() const { return m_Options; }
    bool HasOption(std::int32_t option) const { return (m_Options & option) != 0; }

private:
    const char* m_Name;
    const char* m_ScriptParameterTypeName;
    std::int32_t m_MessageIndex;
    const TypeRecord* m_ParameterType;
    std::int32_t m_Options;
};

using EngineMessageList = dynamic_array<EngineMessageId*>;

// The list of every declared message, in declaration order until the registry sorts it.
EngineMessageList& GetMessageList();
// The message at a sorted index, null out of range.
EngineMessageId* GetMessage(std::int32_t index);
// The number of messages with option bit 3, counted when the registry numbered them.
std::int32_t GetMessageGroupCount();
void SetMessageGroupCount(std::int32_t count);
// Frees the list at engine cleanup; declarations made before stay declared nowhere.
void FreeMessageList();
