#include "Platform/SoundKit/KitObjects.h"

#include <algorithm>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

template <typename T>
void Erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

ConnectionImpl* Connect(DSPImpl& output, DSPImpl& input)
{
    ConnectionImpl* connection = new ConnectionImpl();
    connection->input = &input;
    connection->output = &output;
    output.inputs.push_back(connection);
    input.outputs.push_back(connection);
    return connection;
}

void Disconnect(ConnectionImpl* connection)
{
    Erase(connection->output->inputs, connection);
    Erase(connection->input->outputs, connection);
    delete connection;
}

DSPImpl* SystemImpl::NewUnit(DSPType type, const char* unitName)
{
    DSPImpl* unit = new DSPImpl();
    unit->system = this;
    unit->type = type;
    std::strncpy(unit->name, unitName ? unitName : "", sizeof(unit->name) - 1);
    unit->effect = CreateEffect(type);
    unit->state.instance = unit;
    dsps.push_back(unit);
    return unit;
}

GroupImpl* SystemImpl::NewGroup(const char* groupName)
{
    GroupImpl* group = new GroupImpl();
    group->system = this;
    group->name = groupName;
    group->unit = NewUnit(kDSPTypeMixer, groupName);
    group->unit->unitOf = group;
    group->unit->headOf = group;
    group->head = group->unit;
    groups.push_back(group);
    return group;
}

void SystemImpl::DestroyDSP(DSPImpl* dsp)
{
    while (!dsp->inputs.empty())
        Disconnect(dsp->inputs.back());
    while (!dsp->outputs.empty())
        Disconnect(dsp->outputs.back());
    if (dsp->playedBy)
    {
        dsp->playedBy->EndNow(true);
        dsp->playedBy = nullptr;
    }
    if (dsp->custom && dsp->description.release)
        dsp->description.release(&dsp->state);
    Erase(dsps, dsp);
    delete dsp;
}

void SystemImpl::DestroyGroup(GroupImpl* group)
{
    // Channels and child groups move to the master group.
    for (ChannelImpl* channel : group->channels)
    {
        channel->group = master;
        master->channels.push_back(channel);
    }
    group->channels.clear();
    for (GroupImpl* child : std::vector<GroupImpl*>(group->children))
        master->addGroup(child);
    if (group->parent)
        Erase(group->parent->children, group);
    // The group's chain goes with it; DSPs added to it stay, disconnected.
    for (DSPImpl* dsp = group->head; dsp && dsp != group->unit;)
    {
        DSPImpl* next = dsp->inputs.empty() ? nullptr : dsp->inputs[0]->input;
        dsp->headOf = nullptr;
        while (!dsp->outputs.empty())
            Disconnect(dsp->outputs.back());
        dsp = next;
    }
    group->unit->unitOf = nullptr;
    group->unit->headOf = nullptr;
    DestroyDSP(group->unit);
    Erase(groups, group);
    delete group;
}

float GroupImpl::EffectivePitch() const
{
    float value = 1.0f;
    int depth = 0;
    for (const GroupImpl* g = this; g && depth < 256; g = g->parent, ++depth)
        value *= g->pitch;
    return value;
}

float GroupImpl::EffectiveVolume() const
{
    float value = 1.0f;
    int depth = 0;
    for (const GroupImpl* g = this; g && depth < 256; g = g->parent, ++depth)
        value *= g->mute ? 0.0f : g->volume;
    return value;
}

float GroupImpl::EffectiveAudibility() const
{
    float value = 1.0f;
    int depth = 0;
    for (const GroupImpl* g = this; g && depth < 256; g = g->parent, ++depth)
        value *= (g->mute ? 0.0f : g->volume) * g->audibilityFactor;
    return value;
}

bool GroupImpl::EffectivePaused() const
{
    int depth = 0;
    for (const GroupImpl* g = this; g && depth < 256; g = g->parent, ++depth)
        if (g->paused)
            return true;
    return false;
}

// ChannelGroup

Result ChannelGroup::release()
{
    GroupImpl* self = Impl(this);
    SystemImpl* system = self->system;
    Lock lock(system->lock);
    if (self == system->master)
        return kErrInvalidParam;
    system->DestroyGroup(self);
    return kOk;
}

Result ChannelGroup::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = Impl(this)->system;
    return kOk;
}

Result ChannelGroup::setVolume(float volume)
{
    if (!Finite(volume))
        return kErrInvalidParam;
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->volume = std::max(volume, 0.0f);
    return kOk;
}

Result ChannelGroup::getVolume(float* volume)
{
    if (!volume)
        return kErrInvalidParam;
    *volume = Impl(this)->volume;
    return kOk;
}

Result ChannelGroup::setPitch(float pitch)
{
    if (!Finite(pitch) || pitch < 0)
        return kErrInvalidParam;
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->pitch = pitch;
    return kOk;
}

Result ChannelGroup::getPitch(float* pitch)
{
    if (!pitch)
        return kErrInvalidParam;
    *pitch = Impl(this)->pitch;
    return kOk;
}

Result ChannelGroup::setMute(bool mute)
{
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->mute = mute;
    return kOk;
}

Result ChannelGroup::getMute(bool* mute)
{
    if (!mute)
        return kErrInvalidParam;
    *mute = Impl(this)->mute;
    return kOk;
}

Result ChannelGroup::setPaused(bool paused)
{
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->paused = paused;
    return kOk;
}

Result ChannelGroup::getPaused(bool* paused)
{
    if (!paused)
        return kErrInvalidParam;
    *paused = Impl(this)->paused;
    return kOk;
}

Result ChannelGroup::stop()
{
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    std::vector<GroupImpl*> work{self};
    for (size_t i = 0; i < work.size() && i < 4096; ++i)
    {
        for (ChannelImpl* channel : std::vector<ChannelImpl*>(work[i]->channels))
            if (channel->state != ChannelImpl::State::Dead)
                channel->stop();
        work.insert(work.end(), work[i]->children.begin(), work[i]->children.end());
    }
    return kOk;
}

Result ChannelGroup::setAudibilityFactor(float factor)
{
    if (!Finite(factor) || factor < 0)
        return kErrInvalidParam;
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->audibilityFactor = factor;
    return kOk;
}

Result ChannelGroup::getAudibilityFactor(float* factor)
{
    if (!factor)
        return kErrInvalidParam;
    *factor = Impl(this)->audibilityFactor;
    return kOk;
}

Result ChannelGroup::addGroup(ChannelGroup* group)
{
    GroupImpl* self = Impl(this);
    if (!group || group == this)
        return kErrInvalidParam;
    GroupImpl* child = Impl(group);
    Lock lock(self->system->lock);
    if (child == self->system->master)
        return kErrInvalidParam;
    // A group cannot become a child of one of its own descendants.
    int depth = 0;
    for (GroupImpl* g = self; g; g = g->parent)
        if (g == child || ++depth > 256)
            return kErrInvalidParam;
    if (child->parent)
    {
        Erase(child->parent->children, child);
        for (ConnectionImpl* connection : std::vector<ConnectionImpl*>(child->head->outputs))
            if (connection->output == child->parent->unit)
                Disconnect(connection);
    }
    child->parent = self;
    self->children.push_back(child);
    Connect(*self->unit, *child->head);
    return kOk;
}

Result ChannelGroup::getNumGroups(int* numgroups)
{
    if (!numgroups)
        return kErrInvalidParam;
    *numgroups = int(Impl(this)->children.size());
    return kOk;
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    GroupImpl* self = Impl(this);
    if (!group || index < 0 || index >= int(self->children.size()))
        return kErrInvalidParam;
    *group = self->children[size_t(index)];
    return kOk;
}

Result ChannelGroup::getParentGroup(ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    *group = Impl(this)->parent;
    return kOk;
}

Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    GroupImpl* self = Impl(this);
    if (!dsp)
        return kErrInvalidParam;
    DSPImpl* unit = Impl(dsp);
    Lock lock(self->system->lock);
    if (unit->fixed || unit->unitOf || unit->headOf || unit->playedBy || unit->system != self->system)
        return kErrInvalidParam;
    // The new unit takes the head's place: the head's outputs now come from it.
    DSPImpl* head = self->head;
    for (ConnectionImpl* output : std::vector<ConnectionImpl*>(head->outputs))
    {
        DSPImpl* target = output->output;
        float mix = output->mix;
        Disconnect(output);
        Connect(*target, *unit)->mix = mix;
    }
    ConnectionImpl* made = Connect(*unit, *head);
    head->headOf = nullptr;
    unit->headOf = self;
    self->head = unit;
    if (connection)
        *connection = made;
    return kOk;
}

Result ChannelGroup::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = Impl(this)->head;
    return kOk;
}

Result ChannelGroup::getNumChannels(int* numchannels)
{
    if (!numchannels)
        return kErrInvalidParam;
    GroupImpl* self = Impl(this);
    Lock lock(self->system->lock);
    *numchannels = int(self->channels.size());
    return kOk;
}

Result ChannelGroup::getChannel(int index, Channel** channel)
{
    GroupImpl* self = Impl(this);
    if (!channel)
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    if (index < 0 || index >= int(self->channels.size()))
        return kErrInvalidParam;
    *channel = self->channels[size_t(index)];
    return kOk;
}

Result ChannelGroup::getName(char* name, int namelen)
{
    if (!name || namelen <= 0)
        return kErrInvalidParam;
    std::strncpy(name, Impl(this)->name.c_str(), size_t(namelen) - 1);
    name[namelen - 1] = 0;
    return kOk;
}

Result ChannelGroup::setUserData(void* userdata)
{
    Impl(this)->userdata = userdata;
    return kOk;
}

Result ChannelGroup::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userdata;
    return kOk;
}

// DSP

Result DSP::release()
{
    DSPImpl* self = Impl(this);
    SystemImpl* system = self->system;
    Lock lock(system->lock);
    if (self->fixed || self->unitOf)
        return kErrInvalidParam;
    if (self->headOf)
        remove();
    system->DestroyDSP(self);
    return kOk;
}

Result DSP::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = Impl(this)->system;
    return kOk;
}

Result DSP::addInput(DSP* target, DSPConnection** connection)
{
    DSPImpl* self = Impl(this);
    if (!target || target == this)
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    ConnectionImpl* made = Connect(*self, *Impl(target));
    if (connection)
        *connection = made;
    return kOk;
}

Result DSP::disconnectFrom(DSP* target)
{
    DSPImpl* self = Impl(this);
    if (!target)
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    for (ConnectionImpl* connection : std::vector<ConnectionImpl*>(self->inputs))
        if (connection->input == target)
            Disconnect(connection);
    for (ConnectionImpl* connection : std::vector<ConnectionImpl*>(self->outputs))
        if (connection->output == target)
            Disconnect(connection);
    return kOk;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    while (inputs && !self->inputs.empty())
        Disconnect(self->inputs.back());
    while (outputs && !self->outputs.empty())
        Disconnect(self->outputs.back());
    return kOk;
}

Result DSP::remove()
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    if (self->fixed || self->unitOf)
        return kErrInvalidParam;
    std::vector<ConnectionImpl*> inputs = self->inputs;
    std::vector<ConnectionImpl*> outputs = self->outputs;
    for (ConnectionImpl* output : outputs)
        for (ConnectionImpl* input : inputs)
            Connect(*output->output, *input->input)->mix = output->mix;
    if (self->headOf)
    {
        GroupImpl* group = self->headOf;
        DSPImpl* below = inputs.empty() ? group->unit : inputs[0]->input;
        group->head = below;
        below->headOf = group;
        self->headOf = nullptr;
    }
    while (!self->inputs.empty())
        Disconnect(self->inputs.back());
    while (!self->outputs.empty())
        Disconnect(self->outputs.back());
    return kOk;
}

Result DSP::getNumInputs(int* numinputs)
{
    if (!numinputs)
        return kErrInvalidParam;
    *numinputs = int(Impl(this)->inputs.size());
    return kOk;
}

Result DSP::getNumOutputs(int* numoutputs)
{
    if (!numoutputs)
        return kErrInvalidParam;
    *numoutputs = int(Impl(this)->outputs.size());
    return kOk;
}

Result DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    if (index < 0 || index >= int(self->inputs.size()))
        return kErrInvalidParam;
    ConnectionImpl* connection = self->inputs[size_t(index)];
    if (input)
        *input = connection->input;
    if (inputconnection)
        *inputconnection = connection;
    return kOk;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    if (index < 0 || index >= int(self->outputs.size()))
        return kErrInvalidParam;
    ConnectionImpl* connection = self->outputs[size_t(index)];
    if (output)
        *output = connection->output;
    if (outputconnection)
        *outputconnection = connection;
    return kOk;
}

Result DSP::setActive(bool active)
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->active = active;
    return kOk;
}

Result DSP::getActive(bool* active)
{
    if (!active)
        return kErrInvalidParam;
    *active = Impl(this)->active;
    return kOk;
}

Result DSP::setBypass(bool bypass)
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->bypass = bypass;
    return kOk;
}

Result DSP::getBypass(bool* bypass)
{
    if (!bypass)
        return kErrInvalidParam;
    *bypass = Impl(this)->bypass;
    return kOk;
}

Result DSP::reset()
{
    DSPImpl* self = Impl(this);
    Lock lock(self->system->lock);
    if (self->effect)
        self->effect->Reset();
    if (self->custom && self->description.reset)
        return self->description.reset(&self->state) == kOk ? kOk : kErrPlugin;
    return kOk;
}

Result DSP::setParameter(int index, float value)
{
    DSPImpl* self = Impl(this);
    if (!Finite(value))
        return kErrInvalidFloat;
    if (self->custom)
    {
        if (index < 0 || index >= self->description.numparameters)
            return kErrInvalidParam;
        if (!self->description.setparameter)
            return kOk;
        return self->description.setparameter(&self->state, index, value) == kOk ? kOk : kErrPlugin;
    }
    if (!self->effect || index < 0 || index >= self->effect->ParameterCount())
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    self->effect->SetParameter(index, value);
    return kOk;
}

Result DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    DSPImpl* self = Impl(this);
    float result = 0;
    if (self->custom)
    {
        if (index < 0 || index >= self->description.numparameters)
            return kErrInvalidParam;
        char text[32] = {};
        if (self->description.getparameter && self->description.getparameter(&self->state, index, &result, text) != kOk)
            return kErrPlugin;
        if (valuestr && valuestrlen > 0)
        {
            std::strncpy(valuestr, text, size_t(valuestrlen) - 1);
            valuestr[valuestrlen - 1] = 0;
        }
    }
    else
    {
        if (!self->effect || index < 0 || index >= self->effect->ParameterCount())
            return kErrInvalidParam;
        result = self->effect->GetParameter(index);
        if (valuestr && valuestrlen > 0)
            std::snprintf(valuestr, size_t(valuestrlen), "%.2f", double(result));
    }
    if (value)
        *value = result;
    return kOk;
}

Result DSP::getNumParameters(int* numparams)
{
    if (!numparams)
        return kErrInvalidParam;
    DSPImpl* self = Impl(this);
    *numparams = self->custom ? self->description.numparameters : self->effect ? self->effect->ParameterCount() : 0;
    return kOk;
}

Result DSP::getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen,
                             float* min, float* max)
{
    DSPImpl* self = Impl(this);
    int count = 0;
    getNumParameters(&count);
    if (index < 0 || index >= count)
        return kErrInvalidParam;
    const char *n, *l, *d;
    float lo, hi;
    if (self->custom)
    {
        const DSPParameterDesc& p = self->description.paramdesc[index];
        n = p.name;
        l = p.label;
        d = p.description ? p.description : "";
        lo = p.min;
        hi = p.max;
    }
    else
    {
        const EffectParameterInfo& p = self->effect->ParameterInfo(index);
        n = p.name;
        l = p.label;
        d = "";
        lo = p.min;
        hi = p.max;
    }
    if (name)
        std::snprintf(name, 16, "%.15s", n);
    if (label)
        std::snprintf(label, 16, "%.15s", l);
    if (description && descriptionlen > 0)
        std::snprintf(description, size_t(descriptionlen), "%s", d);
    if (min)
        *min = lo;
    if (max)
        *max = hi;
    return kOk;
}

Result DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    DSPImpl* self = Impl(this);
    if (name)
    {
        std::memcpy(name, self->name, 31);
        name[31] = 0;
    }
    if (version)
        *version = self->custom ? self->description.version : 0x00010000;
    if (channels)
        *channels = self->custom ? self->description.channels : 0;
    if (configwidth)
        *configwidth = 0;
    if (configheight)
        *configheight = 0;
    return kOk;
}

Result DSP::getType(DSPType* type)
{
    if (!type)
        return kErrInvalidParam;
    *type = Impl(this)->type;
    return kOk;
}

Result DSP::setUserData(void* userdata)
{
    Impl(this)->userdata = userdata;
    return kOk;
}

Result DSP::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userdata;
    return kOk;
}

// DSPConnection

Result DSPConnection::getInput(DSP** input)
{
    if (!input)
        return kErrInvalidParam;
    *input = Impl(this)->input;
    return kOk;
}

Result DSPConnection::getOutput(DSP** output)
{
    if (!output)
        return kErrInvalidParam;
    *output = Impl(this)->output;
    return kOk;
}

Result DSPConnection::setMix(float volume)
{
    if (!Finite(volume))
        return kErrInvalidParam;
    Lock lock(Impl(this)->input->system->lock);
    Impl(this)->mix = volume;
    return kOk;
}

Result DSPConnection::getMix(float* volume)
{
    if (!volume)
        return kErrInvalidParam;
    *volume = Impl(this)->mix;
    return kOk;
}
} // namespace Velta::SoundKit
