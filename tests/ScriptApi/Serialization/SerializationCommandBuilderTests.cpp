#include "tests/ScriptApi/Serialization/ScriptFieldTestFixture.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptCommandCache.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"
#include "Runtime/Serialization/ScriptSerialization/SerializationCommandBuilder.h"

#include <algorithm>

namespace
{
std::vector<std::string> FieldNames(const SerializationCommandList& list)
{
    std::vector<std::string> names;
    for (const SerializationCommand& command : list.commands)
        names.push_back(command.info.name != nullptr ? command.info.name : (command.before ? "<before>" : "<after>"));
    return names;
}

SerializationCommandList BuildList(const Quenix::ClassInfo& scriptClass, ScriptTransferKind code)
{
    const ScriptFieldHandlerTable* table = GetScriptFieldHandlerTable(code);
    EXPECT_NE(table, nullptr);
    return table != nullptr ? BuildTemporaryCommandList(*table, code, &scriptClass) : SerializationCommandList();
}

using Names = std::vector<std::string>;
} // namespace

TEST_F(ScriptFieldTransferTest, OnlyTheSerializableFieldsProduceCommandsBaseClassFirst)
{
    struct Case
    {
        const Quenix::ClassInfo& scriptClass;
        Names expected;
    };
    const Case cases[] = {
        // Private without attribute, readonly, static, not-serialized, dotted names, a field of
        // the class's own type, a 64-bit enum and arrays of arrays are all left out.
        {Game::SfRules::StaticClass(), {"baseValue", "visible", "kept"}},
        {Game::SfPrivate::StaticClass(), {"secret"}},
        {Game::SfCallbacks::StaticClass(), {"<before>", "value", "<after>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldNames(BuildList(c.scriptClass, kScriptTransferStreamWrite)), c.expected) << c.scriptClass.name;
    EXPECT_EQ(CountLogged(kLogFlagError, "Unsupported enum type 'SfWideEnum' used for field 'wide' in class 'SfRules'"),
              1u);
}

TEST_F(ScriptFieldTransferTest, NestedClassesAreInlinedBehindTheirCommand)
{
    const SerializationCommandList list = BuildList(Game::SfLayout::StaticClass(), kScriptTransferStreamRead);
    const Names names = FieldNames(list);
    const auto inner = std::find(names.begin(), names.end(), "inner");
    ASSERT_NE(inner, names.end());
    const SerializationCommand& head = list.commands[static_cast<std::size_t>(inner - names.begin())];
    EXPECT_EQ(head.nestedCount, 2);
    EXPECT_EQ(*(inner + 1), "count");
    EXPECT_EQ(*(inner + 2), "label");
    // A structure's field offsets count the header at every level.
    const auto c = std::find(names.begin(), names.end(), "c");
    ASSERT_NE(c, names.end());
    EXPECT_EQ(list.commands[static_cast<std::size_t>(c - names.begin())].info.offset, 16);
}

TEST_F(ScriptFieldTransferTest, TheReferencesOnlyCodeKeepsOnlyFieldsThatCanHoldReferences)
{
    const ScriptFieldHandlerTable* table = GetScriptFieldHandlerTable(kScriptTransferStreamRead);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(BuildTemporaryCommandList(*table, kScriptTransferRemapReferences, &Game::SfInner::StaticClass())
                    .commands.empty());
    EXPECT_EQ(FieldNames(BuildTemporaryCommandList(*table, kScriptTransferRemapReferences,
                                                   &Game::SfLayout::StaticClass())),
              Names{"target"});
}

TEST_F(ScriptFieldTransferTest, ARecursiveClassStopsAtTheDepthLimitWithOneWarningPerCache)
{
    ScriptCommandCacheHolder record;
    const SerializationCommandList* list = GetScriptCommandList(record, &Game::SfCycleA::StaticClass(),
                                                                kScriptTransferStreamWrite);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(GetScriptCommandList(record, &Game::SfCycleA::StaticClass(), kScriptTransferStreamRead), nullptr);
    const Names names = FieldNames(*list);
    // Numbers pass the limit at any depth: A's at depths 0, 2, 4, 6 and 8, B's at 1, 3, 5, 7.
    EXPECT_EQ(std::count(names.begin(), names.end(), "valueA"), 5);
    EXPECT_EQ(std::count(names.begin(), names.end(), "valueB"), 4);
    EXPECT_EQ(CountLogged(kLogFlagWarning, "Serialization depth limit 7 exceeded at 'SfCycleA.next'. There may be an "
                                            "object composition cycle in one or more of your serialized classes.\n\n"
                                            "Serialization hierarchy:\n8: SfCycleA.next\n7: SfCycleB.back\n"),
              1u);
    EXPECT_EQ(CountLogged(kLogFlagWarning, "Serialization depth limit"), 1u);
}

TEST_F(ScriptFieldTransferTest, TheCacheIsBuiltOnceAndServesTheCachedCodesOnly)
{
    ScriptCommandCacheHolder record;
    const SerializationCommandList* first = GetScriptCommandList(record, &Game::SfInner::StaticClass(),
                                                                 kScriptTransferStreamRead);
    EXPECT_EQ(GetScriptCommandList(record, &Game::SfInner::StaticClass(), kScriptTransferStreamRead), first);
    EXPECT_EQ(GetScriptCommandList(record, &Game::SfInner::StaticClass(), kScriptTransferStreamReadSwap), nullptr);
    EXPECT_NE(GetScriptCommandList(record, &Game::SfInner::StaticClass(), kScriptTransferStreamWrite), nullptr);
}
