#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/Primitives.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/ScriptSerialization/BinaryScriptFieldHandlers.h"
#include "Runtime/Serialization/ScriptSerialization/JsonScriptFieldHandlers.h"
#include "Runtime/Serialization/ScriptSerialization/SafeReadScriptFieldHandlers.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptRemapFieldHandlers.h"
#include "Runtime/Serialization/ScriptSerialization/TypeTreeScriptFieldHandlers.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
std::vector<std::unique_ptr<ScriptFieldHandlerTable>>& Tables()
{
    static std::vector<std::unique_ptr<ScriptFieldHandlerTable>> tables;
    return tables;
}

std::vector<ScriptCommandCacheExtension>& Extensions()
{
    static std::vector<ScriptCommandCacheExtension> extensions;
    return extensions;
}

const ScriptingClass* EngineClass(const char* name)
{
    const ScriptingImage* image = GetScriptingEngineImage();
    return image != nullptr ? image->FindClass("VeltaEngine", name) : nullptr;
}

struct BuiltinClassRow
{
    const ScriptingClass* (*find)();
    std::uint32_t metaFlags;
};

template <const Quenix::ClassInfo& (*Record)()>
const ScriptingClass* Corlib()
{
    return &Record();
}

#define VELTA_ENGINE_CLASS(Name)                                                                   \
    [] { return EngineClass(#Name); }

// The style class of the immediate-mode GUI module; no row without the module.
const ScriptingClass* GUIStyleClass()
{
    IIMGUI* imgui = GetIIMGUIInterface();
    return imgui != nullptr ? imgui->GetGUIStyleClass() : nullptr;
}

const BuiltinClassRow kBuiltinRows[kBuiltinScriptFieldClassCount] = {
    {&Corlib<&Quenix::Corlib::Int32>, 0},
    {&Corlib<&Quenix::Corlib::Boolean>, 0x100},
    {&Corlib<&Quenix::Corlib::Single>, 0},
    {&Corlib<&Quenix::Corlib::StringClass>, 0},
    {VELTA_ENGINE_CLASS(Vector3), 0},
    {VELTA_ENGINE_CLASS(Vector2), 0},
    {VELTA_ENGINE_CLASS(Quaternion), 0},
    {VELTA_ENGINE_CLASS(Color), 0},
    {VELTA_ENGINE_CLASS(Bounds), 0},
    {&Corlib<&Quenix::Corlib::Byte>, 0},
    {&Corlib<&Quenix::Corlib::Int16>, 0},
    {&Corlib<&Quenix::Corlib::Int64>, 0},
    {&Corlib<&Quenix::Corlib::Char>, 0x2000000},
    {VELTA_ENGINE_CLASS(Vector4), 0},
    {VELTA_ENGINE_CLASS(Rect), 0},
    {VELTA_ENGINE_CLASS(Matrix4x4), 0},
    {VELTA_ENGINE_CLASS(Color32), 0},
    {VELTA_ENGINE_CLASS(LayerMask), 0},
    {VELTA_ENGINE_CLASS(PropertyName), 0},
    {VELTA_ENGINE_CLASS(AnimationCurve), 0},
    {VELTA_ENGINE_CLASS(Gradient), 0},
    {VELTA_ENGINE_CLASS(RectOffset), 0},
    {&Corlib<&Quenix::Corlib::SByte>, 0},
    {&Corlib<&Quenix::Corlib::UInt16>, 0},
    {&Corlib<&Quenix::Corlib::UInt32>, 0},
    {&Corlib<&Quenix::Corlib::UInt64>, 0},
    {&Corlib<&Quenix::Corlib::Double>, 0},
    {&GUIStyleClass, 0},
};
#undef VELTA_ENGINE_CLASS

// Rows that transfer alike share one handler pair.
int SharedHandlerRow(int row)
{
    if (row == kFieldBoolean)
        return kFieldByte;
    if (row == kFieldChar)
        return kFieldUInt16;
    return row;
}

using TableBuilder = void (*)(ScriptFieldHandlerTable& table);

void CreateTable(std::uint8_t kind, TableBuilder builder)
{
    auto* table = new ScriptFieldHandlerTable();
    builder(*table);
    RegisterScriptFieldHandlerTable(kind, table);
}
} // namespace

void AddBuiltinScriptFieldHandlers(ScriptFieldHandlerTable& table,
                                   const ScriptFieldHandlerPair (&pairs)[kBuiltinScriptFieldClassCount])
{
    table.entries.clear();
    for (int row = 0; row < kBuiltinScriptFieldClassCount; ++row)
    {
        const ScriptingClass* scriptClass = kBuiltinRows[row].find();
        if (scriptClass == nullptr)
            continue;
        const ScriptFieldHandlerPair& pair = pairs[SharedHandlerRow(row)];
        ScriptFieldTypeHandler entry;
        entry.scriptClass = scriptClass;
        entry.valueHandler = pair.valueHandler;
        entry.arrayHandler = pair.arrayHandler;
        entry.metaFlags = kBuiltinRows[row].metaFlags;
        entry.canHoldReferences = row == kFieldGUIStyle ? 1 : 0;
        table.entries.push_back(entry);
    }
}

void CreateScriptFieldHandlerTables()
{
    CreateTable(kScriptTransferStreamRead, &BuildReadHandlerTable);
    CreateTable(kScriptTransferStreamReadSwap, &BuildReadSwappedHandlerTable);
    CreateTable(kScriptTransferStreamWrite, &BuildWriteHandlerTable);
    CreateTable(kScriptTransferSafeRead, &BuildSafeReadHandlerTable);
    CreateTable(kScriptTransferTypeTreeBuild, &BuildTypeTreeHandlerTable);
    CreateTable(kScriptTransferRemap, &BuildRemapHandlerTable);
    CreateTable(kScriptTransferJsonRead, &BuildJsonReadHandlerTable);
    CreateTable(kScriptTransferJsonWrite, &BuildJsonWriteHandlerTable);
    RegisterScriptCommandCacheExtension(&AddJsonScriptCommandLists);
}

void DestroyScriptFieldHandlerTables()
{
    UnregisterScriptCommandCacheExtension(&AddJsonScriptCommandLists);
    Tables().clear();
}

void RegisterScriptFieldHandlerTable(std::uint8_t kind, ScriptFieldHandlerTable* table)
{
    auto& tables = Tables();
    if (tables.size() < static_cast<std::size_t>(kind) + 1)
        tables.resize(static_cast<std::size_t>(kind) + 1);
    tables[kind].reset(table);
}

const ScriptFieldHandlerTable* GetScriptFieldHandlerTable(ScriptTransferKind code)
{
    const auto& tables = Tables();
    const std::uint8_t kind = ScriptTransferKindByte(code);
    return kind < tables.size() ? tables[kind].get() : nullptr;
}

void RegisterScriptCommandCacheExtension(ScriptCommandCacheExtension callback)
{
    auto& extensions = Extensions();
    const auto less = [](ScriptCommandCacheExtension a, ScriptCommandCacheExtension b) {
        return std::less<const void*>()(reinterpret_cast<const void*>(a), reinterpret_cast<const void*>(b));
    };
    auto at = std::lower_bound(extensions.begin(), extensions.end(), callback, less);
    if (at == extensions.end() || *at != callback)
        extensions.insert(at, callback);
}

void UnregisterScriptCommandCacheExtension(ScriptCommandCacheExtension callback)
{
    auto& extensions = Extensions();
    extensions.erase(std::remove(extensions.begin(), extensions.end(), callback), extensions.end());
}

std::vector<ScriptCommandCacheExtension> ScriptCommandCacheExtensions()
{
    return Extensions();
}
