#include "Platform/SoundKit/KitObjects.h"

#include <algorithm>
#include <cmath>

namespace Velta::SoundKit
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
constexpr float kSpeedOfSound = 340.0f;

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Sub(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector3& v)
{
    return std::sqrt(Dot(v, v));
}

// The constant-power pan law: pan -1..1 to left and right gains, each 0.7071 at the centre.
void PanGains(float pan, float& left, float& right)
{
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.78539816f;
    left = std::cos(angle);
    right = std::sin(angle);
}

float MillibelsToGain(int mb)
{
    if (mb == 0)
        return 1.0f;
    return mb <= -10000 ? 0.0f : std::pow(10.0f, float(mb) / 2000.0f);
}

// Every call on an ended channel answers kErrInvalidHandle.
#define KIT_CHANNEL_GUARD()                                                                        \
    ChannelImpl* self = Impl(this);                                                                \
    Lock lock(self->system->lock);                                                                 \
    if (self->state == ChannelImpl::State::Dead)                                                   \
        return kErrInvalidHandle
} // namespace

void ChannelImpl::Recompute()
{
    SystemImpl& sys = *system;
    float gain = mute ? 0.0f : volume;
    float distanceGain = 1.0f, pan3D = 0.0f, coneGain = 1.0f;
    dopplerFactor = 1.0f;
    bool is3D = (mode & kMode3D) != 0;
    if (is3D)
    {
        bool headRelative = (mode & kMode3DHeadRelative) != 0;
        Vector3 relative = headRelative ? position3D : Sub(position3D, sys.listenerPosition);
        float distance = Length(relative);
        if (sys.rolloffCallback)
        {
            float value = sys.rolloffCallback(this, distance);
            distanceGain = Finite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
        }
        else
        {
            float d = std::clamp(distance, minDistance, std::max(maxDistance, minDistance));
            distanceGain = d <= minDistance ? 1.0f
                                            : minDistance / std::max(minDistance + sys.rolloffScale * (d - minDistance), 1e-6f);
        }
        if (distance > 1e-6f)
        {
            Vector3 forward = headRelative ? Vector3{0, 0, 1} : sys.listenerForward;
            Vector3 up = headRelative ? Vector3{0, 1, 0} : sys.listenerUp;
            Vector3 right = Cross(up, forward);
            float rightLength = Length(right);
            if (rightLength > 1e-6f)
                pan3D = Dot(relative, right) / (rightLength * distance);
            pan3D *= 1.0f - std::clamp(spread, 0.0f, 360.0f) / 360.0f;
            if (coneOutside < 360.0f)
            {
                float coneLength = Length(coneOrientation);
                if (coneLength > 1e-6f)
                {
                    // The angle between where the source points and the direction to the listener.
                    float cosine = -Dot(relative, coneOrientation) / (coneLength * distance);
                    float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 114.591559f; // full cone degrees
                    if (angle > coneOutside)
                        coneGain = coneOutsideVolume;
                    else if (angle > coneInside)
                        coneGain = 1.0f + (coneOutsideVolume - 1.0f) * (angle - coneInside) /
                                              std::max(coneOutside - coneInside, 1e-6f);
                }
            }
            if (sys.dopplerScale > 0 && dopplerLevel > 0)
            {
                float c = kSpeedOfSound * sys.distanceFactor;
                Vector3 toListener = {-relative.x / distance, -relative.y / distance, -relative.z / distance};
                float sourceTowards = Dot(velocity3D, toListener);
                float listenerTowards = headRelative ? 0.0f : -Dot(sys.listenerVelocity, toListener);
                float scale = sys.dopplerScale * dopplerLevel;
                float denominator = std::max(c - scale * sourceTowards, c * 0.1f);
                dopplerFactor = std::clamp((c + scale * listenerTowards) / denominator, 0.1f, 10.0f);
            }
        }
        float level = std::clamp(panLevel, 0.0f, 1.0f);
        distanceGain = 1.0f + (distanceGain - 1.0f) * level;
        coneGain = 1.0f + (coneGain - 1.0f) * level;
        pan3D = pan + (pan3D - pan) * level;
    }
    float finalPan = is3D ? pan3D : pan;
    float direct = MillibelsToGain(reverb.Direct);
    float total = gain * distanceGain * coneGain;
    // A generator of its own channel count pans as a sound of as many channels would.
    int sourceChannels = dsp ? (dsp->custom && dsp->description.channels > 0 ? dsp->description.channels : sys.outputChannels)
                             : sound ? sound->channels : 1;
    int outputs = sys.outputChannels;
    // Most updates change a volume, not the pan: the pan law's gains are kept.
    if (finalPan != cachedPan)
    {
        cachedPan = finalPan;
        PanGains(finalPan, cachedLeft, cachedRight);
    }
    float left = cachedLeft, right = cachedRight;
    for (auto& row : targetGains)
        std::fill(std::begin(row), std::end(row), 0.0f);
    if (outputs == 1)
    {
        targetGains[0][0] = total * direct * (sourceChannels >= 2 ? 0.5f : 1.0f);
        targetGains[1][0] = total * direct * 0.5f;
    }
    else if (sourceChannels == 1)
    {
        targetGains[0][0] = total * direct * left;
        targetGains[0][1] = total * direct * right;
    }
    else
    {
        // Stereo (and wider) sources keep their sides: pan only turns one side down.
        targetGains[0][0] = total * direct * std::min(1.0f, 1.41421356f * left);
        targetGains[1][1] = total * direct * std::min(1.0f, 1.41421356f * right);
        for (int c = 2; c < kMaxOutputChannels; ++c)
            targetGains[0][c] = total * direct; // channels beyond two go straight through
    }
    targetSend = reverb.Room <= -10000 ? 0.0f : total * MillibelsToGain(reverb.Room);
    audibility = total * (group ? group->EffectiveAudibility() : 1.0f);
    if (!hasMixed)
    {
        std::copy(&targetGains[0][0], &targetGains[0][0] + 2 * kMaxOutputChannels, &currentGains[0][0]);
        currentSend = targetSend;
    }
}

void ChannelImpl::EndNow(bool deliver)
{
    SystemImpl& sys = *system;
    if (state == State::Dead)
        return;
    if (group)
    {
        auto& list = group->channels;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (sound && sound->streamChannel == this)
    {
        sound->streamChannel = nullptr;
        sound->streamPlaying = false;
    }
    if (dsp && dsp->playedBy == this)
        dsp->playedBy = nullptr;
    sys.playing.erase(std::remove(sys.playing.begin(), sys.playing.end(), this), sys.playing.end());
    state = State::Ending;
    if (deliver)
    {
        sys.pending.erase(std::remove_if(sys.pending.begin(), sys.pending.end(),
                                         [this](const PendingCallback& p) { return p.channel == this; }),
                          sys.pending.end());
        if (callback)
            callback(this, kChannelCallbackEnd, nullptr, nullptr);
        sys.Retire(this);
    }
}

ChannelImpl* SystemImpl::AllocateChannel()
{
    ChannelImpl* channel = nullptr;
    // Ended channels are reused oldest first, so that a stale pointer stays dead for a while.
    if (dead.size() > size_t(std::max(maxChannels, 64)))
    {
        channel = dead.front();
        dead.pop_front();
        ChannelImpl* fresh = channel;
        fresh->~ChannelImpl();
        ::new (fresh) ChannelImpl();
    }
    else
        channel = new ChannelImpl();
    channel->system = this;
    return channel;
}

void SystemImpl::Retire(ChannelImpl* channel)
{
    channel->state = ChannelImpl::State::Dead;
    channel->sound = nullptr;
    channel->dsp = nullptr;
    channel->group = nullptr;
    channel->streamWindow.clear();
    channel->streamWindow.shrink_to_fit();
    dead.push_back(channel);
}

void SystemImpl::SelectVirtualVoices()
{
    std::vector<ChannelImpl*> order;
    order.reserve(playing.size());
    for (ChannelImpl* channel : playing)
        if (channel->state == ChannelImpl::State::Playing)
            order.push_back(channel);
    std::stable_sort(order.begin(), order.end(), [](ChannelImpl* a, ChannelImpl* b) {
        if (a->priority != b->priority)
            return a->priority < b->priority;
        return a->audibility > b->audibility;
    });
    for (size_t i = 0; i < order.size(); ++i)
    {
        ChannelImpl* channel = order[i];
        bool isVirtual = int(i) >= softwareChannels && !channel->dsp;
        channel->isVirtual = isVirtual;
        if (isVirtual != channel->reportedVirtual)
        {
            channel->reportedVirtual = isVirtual;
            pending.push_back({channel, kChannelCallbackVirtualVoice, isVirtual});
        }
    }
}

static Result StartChannel(SystemImpl& sys, ChannelIndex channelid, Channel** out, ChannelImpl*& made, int priority)
{
    if (channelid == kChannelReuse && out && *out)
    {
        ChannelImpl* old = Impl(*out);
        if (old->system == &sys && old->state != ChannelImpl::State::Dead)
            old->EndNow(true);
    }
    else if (channelid != kChannelFree && channelid != kChannelReuse)
        return kErrInvalidParam;
    int count = 0;
    for (ChannelImpl* channel : sys.playing)
        count += channel->state == ChannelImpl::State::Playing;
    if (count >= sys.maxChannels)
    {
        // Every channel is taken: the least important one gives way, if it matters less.
        ChannelImpl* victim = nullptr;
        for (ChannelImpl* channel : sys.playing)
            if (channel->state == ChannelImpl::State::Playing &&
                (!victim || channel->priority > victim->priority ||
                 (channel->priority == victim->priority && channel->audibility < victim->audibility)))
                victim = channel;
        if (!victim || victim->priority < priority)
            return kErrChannelAlloc;
        victim->EndNow(false);
        sys.pending.push_back({victim, kChannelCallbackEnd, false});
    }
    made = sys.AllocateChannel();
    made->state = ChannelImpl::State::Playing;
    made->group = sys.master;
    sys.master->channels.push_back(made);
    sys.playing.push_back(made);
    int real = 0;
    for (ChannelImpl* channel : sys.playing)
        real += channel->state == ChannelImpl::State::Playing && !channel->isVirtual;
    made->isVirtual = real > sys.softwareChannels;
    made->reportedVirtual = made->isVirtual;
    return kOk;
}

Result System::playSound(ChannelIndex channelid, Sound* sound, bool paused, Channel** channel)
{
    SystemImpl* self = Impl(this);
    if (!sound)
        return kErrInvalidParam;
    SoundImpl* s = Impl(sound);
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    if (s->openState != kOpenStateReady)
        return s->openState == kOpenStateError ? s->openResult : kErrNotReady;
    if (!s->subsounds.empty() && s->samples.empty() && !s->decoder)
        return kErrSubsounds;
    if (s->mode & kModeOpenOnly)
        return kErrInvalidParam;
    if (s->stream)
    {
        // A stream plays on one channel: a second play takes it over from the start.
        if (s->streamChannel)
            s->streamChannel->EndNow(true);
        if (s->ring.failed)
            return kErrFileBad;
    }
    ChannelImpl* made = nullptr;
    Result result = StartChannel(*self, channelid, channel, made, s->defaultPriority);
    if (result != kOk)
        return result;
    made->sound = s;
    made->paused = paused;
    made->volume = s->defaultVolume;
    made->frequency = s->defaultFrequency;
    made->pan = s->defaultPan;
    made->priority = s->defaultPriority;
    made->mode = s->mode;
    made->loopCount = s->loopCount;
    if (s->stream)
    {
        s->streamChannel = made;
        s->streamPlaying = true;
        s->loopStream = (s->mode & (kModeLoopNormal | kModeLoopBidi)) != 0;
        s->streamLoopsLeft = s->loopCount;
        s->streamLoopCount = s->loopCount;
        // Unless the ring holds the stream's untouched start, it starts again from the top
        // (with the channel's loop settings, which the first decoding did not know).
        if (s->ring.read.load() != 0 || s->ring.ended || s->decodePosition != s->ring.written.load())
        {
            s->seekTarget = 0;
            s->seekPending = true;
            self->streamWake.notify_all();
        }
    }
    made->Recompute();
    if (channel)
        *channel = made;
    return kOk;
}

Result System::playDSP(ChannelIndex channelid, DSP* dsp, bool paused, Channel** channel)
{
    SystemImpl* self = Impl(this);
    if (!dsp)
        return kErrInvalidParam;
    DSPImpl* unit = Impl(dsp);
    Lock lock(self->lock);
    if (!self->initialised)
        return kErrUninitialized;
    if (unit->fixed || unit->unitOf || unit->headOf || !unit->outputs.empty() || unit->playedBy)
        return kErrInvalidParam;
    ChannelImpl* made = nullptr;
    Result result = StartChannel(*self, channelid, channel, made, 128);
    if (result != kOk)
        return result;
    made->dsp = unit;
    unit->playedBy = made;
    made->paused = paused;
    made->frequency = float(self->sampleRate);
    made->mode = kMode2D | kModeLoopOff;
    made->isVirtual = false;
    made->reportedVirtual = false;
    made->Recompute();
    if (channel)
        *channel = made;
    return kOk;
}

Result Channel::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = Impl(this)->system;
    return kOk;
}

Result Channel::stop()
{
    KIT_CHANNEL_GUARD();
    self->EndNow(true);
    return kOk;
}

Result Channel::setPaused(bool paused)
{
    KIT_CHANNEL_GUARD();
    self->paused = paused;
    return kOk;
}

Result Channel::getPaused(bool* paused)
{
    KIT_CHANNEL_GUARD();
    if (!paused)
        return kErrInvalidParam;
    *paused = self->paused;
    return kOk;
}

Result Channel::setVolume(float volume)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(volume))
        return kErrInvalidParam;
    self->volume = std::max(volume, 0.0f);
    self->Recompute();
    return kOk;
}

Result Channel::getVolume(float* volume)
{
    KIT_CHANNEL_GUARD();
    if (!volume)
        return kErrInvalidParam;
    *volume = self->volume;
    return kOk;
}

Result Channel::setFrequency(float frequency)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(frequency) || std::fabs(frequency) > 2000000.0f)
        return kErrInvalidParam;
    self->frequency = frequency;
    return kOk;
}

Result Channel::getFrequency(float* frequency)
{
    KIT_CHANNEL_GUARD();
    if (!frequency)
        return kErrInvalidParam;
    *frequency = self->frequency;
    return kOk;
}

Result Channel::setPan(float pan)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(pan))
        return kErrInvalidParam;
    self->pan = std::clamp(pan, -1.0f, 1.0f);
    self->Recompute();
    return kOk;
}

Result Channel::getPan(float* pan)
{
    KIT_CHANNEL_GUARD();
    if (!pan)
        return kErrInvalidParam;
    *pan = self->pan;
    return kOk;
}

Result Channel::setMute(bool mute)
{
    KIT_CHANNEL_GUARD();
    self->mute = mute;
    self->Recompute();
    return kOk;
}

Result Channel::getMute(bool* mute)
{
    KIT_CHANNEL_GUARD();
    if (!mute)
        return kErrInvalidParam;
    *mute = self->mute;
    return kOk;
}

Result Channel::setPriority(int priority)
{
    KIT_CHANNEL_GUARD();
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    self->priority = priority;
    return kOk;
}

Result Channel::getPriority(int* priority)
{
    KIT_CHANNEL_GUARD();
    if (!priority)
        return kErrInvalidParam;
    *priority = self->priority;
    return kOk;
}

Result Channel::setMode(Mode mode)
{
    KIT_CHANNEL_GUARD();
    Mode loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    Mode spaceBits = kMode2D | kMode3D;
    Mode next = self->mode;
    if (mode & loopBits)
        next = (next & ~loopBits) | (mode & loopBits);
    if (mode & spaceBits)
        next = (next & ~spaceBits) | (mode & spaceBits);
    Mode relativeBits = kMode3DHeadRelative | kMode3DWorldRelative;
    if (mode & relativeBits)
        next = (next & ~relativeBits) | (mode & relativeBits);
    self->mode = next;
    if (self->sound && self->sound->stream)
        self->sound->loopStream = (next & (kModeLoopNormal | kModeLoopBidi)) != 0;
    self->Recompute();
    return kOk;
}

Result Channel::getMode(Mode* mode)
{
    KIT_CHANNEL_GUARD();
    if (!mode)
        return kErrInvalidParam;
    *mode = self->mode;
    return kOk;
}

Result Channel::setLoopCount(int loopcount)
{
    KIT_CHANNEL_GUARD();
    if (loopcount < -1)
        return kErrInvalidParam;
    self->loopCount = loopcount;
    if (self->sound && self->sound->stream)
    {
        self->sound->streamLoopsLeft = loopcount;
        self->sound->streamLoopCount = loopcount;
    }
    return kOk;
}

Result Channel::getLoopCount(int* loopcount)
{
    KIT_CHANNEL_GUARD();
    if (!loopcount)
        return kErrInvalidParam;
    *loopcount = self->loopCount;
    return kOk;
}

Result Channel::setPosition(unsigned int position, TimeUnit postype)
{
    KIT_CHANNEL_GUARD();
    SoundImpl* sound = self->sound;
    if (!sound)
        return kErrUnsupported;
    uint64_t frame = postype == kTimeUnitPCM ? position
                     : postype == kTimeUnitMs ? uint64_t(position) * uint64_t(sound->defaultFrequency) / 1000
                     : postype == kTimeUnitPCMBytes ? position / uint64_t(std::max(1, 4 * sound->channels))
                                                    : ~uint64_t(0);
    if (frame == ~uint64_t(0))
        return kErrInvalidParam;
    if (sound->lengthFrames && frame >= sound->lengthFrames)
        return kErrInvalidPosition;
    if (sound->stream)
    {
        sound->seekTarget = frame;
        sound->seekPending = true;
        self->windowFrames = 0;
        self->position = 0;
        self->streamPlayed = frame;
        self->system->streamWake.notify_all();
        return kOk;
    }
    self->position = frame << 32;
    return kOk;
}

Result Channel::getPosition(unsigned int* position, TimeUnit postype)
{
    KIT_CHANNEL_GUARD();
    if (!position)
        return kErrInvalidParam;
    SoundImpl* sound = self->sound;
    uint64_t frame = sound && sound->stream ? self->streamPlayed : self->position >> 32;
    if (sound && sound->stream && sound->lengthFrames)
        frame %= sound->lengthFrames;
    float rate = sound ? sound->defaultFrequency : float(self->system->sampleRate);
    switch (postype)
    {
    case kTimeUnitPCM: *position = uint32_t(frame); return kOk;
    case kTimeUnitMs: *position = uint32_t(double(frame) * 1000.0 / rate); return kOk;
    case kTimeUnitPCMBytes: *position = uint32_t(frame * uint64_t(4 * (sound ? sound->channels : 1))); return kOk;
    default: return kErrInvalidParam;
    }
}

Result Channel::setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo)
{
    KIT_CHANNEL_GUARD();
    if (delaytype < kDelayEndMs || delaytype > kDelayDSPClockPause)
        return kErrInvalidParam;
    self->delayHi[delaytype] = delayhi;
    self->delayLo[delaytype] = delaylo;
    uint64_t clock = uint64_t(delayhi) << 32 | delaylo;
    if (delaytype == kDelayDSPClockStart)
        self->startClock = clock;
    else if (delaytype == kDelayDSPClockEnd)
        self->endClock = clock;
    else if (delaytype == kDelayDSPClockPause)
        self->pauseClock = clock;
    return kOk;
}

Result Channel::getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    KIT_CHANNEL_GUARD();
    if (delaytype < kDelayEndMs || delaytype > kDelayDSPClockPause)
        return kErrInvalidParam;
    if (delayhi)
        *delayhi = self->delayHi[delaytype];
    if (delaylo)
        *delaylo = self->delayLo[delaytype];
    return kOk;
}

Result Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    KIT_CHANNEL_GUARD();
    GroupImpl* target = channelgroup ? Impl(channelgroup) : self->system->master;
    if (target->system != self->system)
        return kErrInvalidParam;
    if (self->group)
    {
        auto& list = self->group->channels;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    self->group = target;
    target->channels.push_back(self);
    self->Recompute();
    return kOk;
}

Result Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    KIT_CHANNEL_GUARD();
    if (!channelgroup)
        return kErrInvalidParam;
    *channelgroup = self->group;
    return kOk;
}

Result Channel::setCallback(ChannelCallback callback)
{
    KIT_CHANNEL_GUARD();
    self->callback = callback;
    return kOk;
}

Result Channel::setUserData(void* userdata)
{
    KIT_CHANNEL_GUARD();
    self->userdata = userdata;
    return kOk;
}

Result Channel::getUserData(void** userdata)
{
    KIT_CHANNEL_GUARD();
    if (!userdata)
        return kErrInvalidParam;
    *userdata = self->userdata;
    return kOk;
}

Result Channel::set3DAttributes(const Vector3* pos, const Vector3* vel)
{
    KIT_CHANNEL_GUARD();
    if ((pos && !Finite(*pos)) || (vel && !Finite(*vel)))
        return kErrInvalidParam;
    if (pos)
        self->position3D = *pos;
    if (vel)
        self->velocity3D = *vel;
    self->Recompute();
    return kOk;
}

Result Channel::get3DAttributes(Vector3* pos, Vector3* vel)
{
    KIT_CHANNEL_GUARD();
    if (pos)
        *pos = self->position3D;
    if (vel)
        *vel = self->velocity3D;
    return kOk;
}

Result Channel::set3DConeOrientation(Vector3* orientation)
{
    KIT_CHANNEL_GUARD();
    if (!orientation || !Finite(*orientation))
        return kErrInvalidParam;
    self->coneOrientation = *orientation;
    self->Recompute();
    return kOk;
}

Result Channel::get3DConeOrientation(Vector3* orientation)
{
    KIT_CHANNEL_GUARD();
    if (!orientation)
        return kErrInvalidParam;
    *orientation = self->coneOrientation;
    return kOk;
}

Result Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(insideconeangle) || !Finite(outsideconeangle) || !Finite(outsidevolume) || insideconeangle < 0 ||
        outsideconeangle < insideconeangle || outsideconeangle > 360 || outsidevolume < 0 || outsidevolume > 1)
        return kErrInvalidParam;
    self->coneInside = insideconeangle;
    self->coneOutside = outsideconeangle;
    self->coneOutsideVolume = outsidevolume;
    self->Recompute();
    return kOk;
}

Result Channel::get3DConeSettings(float* insideconeangle, float* outsideconeangle, float* outsidevolume)
{
    KIT_CHANNEL_GUARD();
    if (insideconeangle)
        *insideconeangle = self->coneInside;
    if (outsideconeangle)
        *outsideconeangle = self->coneOutside;
    if (outsidevolume)
        *outsidevolume = self->coneOutsideVolume;
    return kOk;
}

Result Channel::set3DDopplerLevel(float level)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(level) || level < 0 || level > 5)
        return kErrInvalidParam;
    self->dopplerLevel = level;
    self->Recompute();
    return kOk;
}

Result Channel::get3DDopplerLevel(float* level)
{
    KIT_CHANNEL_GUARD();
    if (!level)
        return kErrInvalidParam;
    *level = self->dopplerLevel;
    return kOk;
}

Result Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(mindistance) || !Finite(maxdistance) || mindistance < 0 || maxdistance < mindistance)
        return kErrInvalidParam;
    self->minDistance = mindistance;
    self->maxDistance = maxdistance;
    self->Recompute();
    return kOk;
}

Result Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    KIT_CHANNEL_GUARD();
    if (mindistance)
        *mindistance = self->minDistance;
    if (maxdistance)
        *maxdistance = self->maxDistance;
    return kOk;
}

Result Channel::set3DPanLevel(float level)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(level) || level < 0 || level > 1)
        return kErrInvalidParam;
    self->panLevel = level;
    self->Recompute();
    return kOk;
}

Result Channel::get3DPanLevel(float* level)
{
    KIT_CHANNEL_GUARD();
    if (!level)
        return kErrInvalidParam;
    *level = self->panLevel;
    return kOk;
}

Result Channel::set3DSpread(float angle)
{
    KIT_CHANNEL_GUARD();
    if (!Finite(angle) || angle < 0 || angle > 360)
        return kErrInvalidParam;
    self->spread = angle;
    self->Recompute();
    return kOk;
}

Result Channel::get3DSpread(float* angle)
{
    KIT_CHANNEL_GUARD();
    if (!angle)
        return kErrInvalidParam;
    *angle = self->spread;
    return kOk;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* prop)
{
    KIT_CHANNEL_GUARD();
    if (!prop || prop->Room < -10000 || prop->Room > 1000 || prop->Direct < -10000 || prop->Direct > 1000)
        return kErrInvalidParam;
    self->reverb = *prop;
    self->Recompute();
    return kOk;
}

Result Channel::getReverbProperties(ReverbChannelProperties* prop)
{
    KIT_CHANNEL_GUARD();
    if (!prop)
        return kErrInvalidParam;
    *prop = self->reverb;
    return kOk;
}

Result Channel::isPlaying(bool* isplaying)
{
    KIT_CHANNEL_GUARD();
    if (!isplaying)
        return kErrInvalidParam;
    *isplaying = self->state == ChannelImpl::State::Playing;
    return kOk;
}

Result Channel::isVirtual(bool* isvirtual)
{
    KIT_CHANNEL_GUARD();
    if (!isvirtual)
        return kErrInvalidParam;
    *isvirtual = self->isVirtual;
    return kOk;
}

Result Channel::getAudibility(float* audibility)
{
    KIT_CHANNEL_GUARD();
    if (!audibility)
        return kErrInvalidParam;
    *audibility = self->audibility;
    return kOk;
}

Result Channel::getCurrentSound(Sound** sound)
{
    KIT_CHANNEL_GUARD();
    if (!sound)
        return kErrInvalidParam;
    *sound = self->sound;
    return kOk;
}
} // namespace Velta::SoundKit
