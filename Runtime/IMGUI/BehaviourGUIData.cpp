#include "Runtime/IMGUI/BehaviourGUIData.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/ControlNameMap.h"

void BehaviourGUIData::BeginPass()
{
    cursor = 0;
    scanState = kSearching;
    firstFocusable = lastFocusable = beforeCurrent = afterCurrent = -1;
    hasCurrent = 0;
}

std::int32_t BehaviourGUIData::FindOrAdd(IMGUIState& state, std::int32_t hint, bool focusable)
{
    for (std::size_t i = std::size_t(cursor); i < ids.size(); ++i)
    {
        if (ids[i].hint != hint)
            continue;
        cursor = std::int32_t(i + 1);
        if (ids[i].id != 0)
            return ids[i].id;
        break;
    }
    const std::int32_t id = state.shared != nullptr ? state.shared->nextControlID++ : 0;
    ids.push_back({hint, id, std::uint8_t(focusable ? 1 : 0), Rectf{-1, -1, -1, -1}});
    cursor = std::int32_t(ids.size());
    return id;
}

std::int32_t BehaviourGUIData::GetControlID(IMGUIState& state, std::int32_t hint,
                                            std::int32_t focusType)
{
    if (state.event != nullptr && state.event->type == InputEvent::kUsed)
        return -1;
    const bool focusable = IsFocusableType(focusType);
    const std::int32_t id = FindOrAdd(state, hint, focusable);
    if (state.event != nullptr && state.event->type == 4 && state.enabled == 1 && focusable)
    {
        if (scanState == kJustMet)
        {
            afterCurrent = id;
            scanState = kDone;
        }
        else if (scanState == kSearching)
        {
            if (firstFocusable == -1)
                firstFocusable = id;
            if (id == state.keyboardControl)
            {
                scanState = kJustMet;
                hasCurrent = 1;
            }
            else
                beforeCurrent = id;
        }
        lastFocusable = id;
    }
    return id;
}

std::int32_t BehaviourGUIData::GetControlIDWithRect(IMGUIState& state, std::int32_t hint,
                                                    std::int32_t focusType, const Rectf& rect)
{
    const std::int32_t id = GetControlID(state, hint, focusType);
    const std::int64_t type = state.event != nullptr ? state.event->type : InputEvent::kNotSet;
    if (type != 8 && type != InputEvent::kUsed && IsFocusableType(focusType) && cursor > 0 &&
        std::size_t(cursor) <= ids.size())
        ids[std::size_t(cursor - 1)].rect = rect;
    return id;
}

std::int32_t GetControlID(IMGUIState& state, std::int32_t hint, std::int32_t focusType,
                          const Rectf& rect, bool hasRect)
{
    if (state.behaviourData == nullptr)
        return state.shared != nullptr ? state.shared->nextControlID++ : 0;
    const std::int32_t id =
        hasRect ? state.behaviourData->GetControlIDWithRect(state, hint, focusType, rect)
                : state.behaviourData->GetControlID(state, hint, focusType);
    if (focusType != 2 && state.pendingControlName != nullptr)
    {
        if (state.namedControls == nullptr)
            state.namedControls = new ControlNameMap();
        state.namedControls->SetName(*state.pendingControlName, id, CurrentGUIWindowID(state));
        delete state.pendingControlName;
        state.pendingControlName = nullptr;
    }
    return id;
}

std::int32_t NextKeyboardControl(const std::vector<BehaviourGUIData*>& list, bool forward)
{
    const int n = int(list.size());
    if (n == 0)
        return 0;
    int current = -1;
    for (int i = 0; i < n; ++i)
        if (list[std::size_t(i)]->hasCurrent)
        {
            current = i;
            break;
        }
    if (forward)
    {
        if (current >= 0 && list[std::size_t(current)]->afterCurrent != -1)
            return list[std::size_t(current)]->afterCurrent;
        const int start = current >= 0 ? (current + 1) % n : 0;
        for (int k = 0; k < n; ++k)
        {
            const BehaviourGUIData* data = list[std::size_t((start + k) % n)];
            if (data->firstFocusable != -1)
                return data->firstFocusable;
        }
        return 0;
    }
    if (current >= 0 && list[std::size_t(current)]->beforeCurrent != -1)
        return list[std::size_t(current)]->beforeCurrent;
    const int stop = current >= 0 ? current : 0;
    int a = current >= 0 ? current : n;
    do
    {
        a = a == 0 ? n - 1 : a - 1;
        if (list[std::size_t(a)]->lastFocusable != -1)
            return list[std::size_t(a)]->lastFocusable;
    } while (a != stop);
    return 0;
}
