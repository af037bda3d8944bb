#include "Platform/SoundKit/KitObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Velta::SoundKit
{
namespace
{
constexpr double kFixedOne = 4294967296.0;
constexpr float kFracScale = 1.0f / 4294967296.0f;

struct Ramp
{
    float gains[2][kMaxOutputChannels];
    float deltas[2][kMaxOutputChannels];
    float send;
    float sendDelta;
};

// Mixes n frames of resampled source into out (and the reverb send into rev): the fast path
// for stereo output. The neighbour of every frame read lies inside data.
template <int SourceChannels, bool Send>
void RenderStereo(const float* data, uint64_t& pos, uint64_t step, unsigned n, float* out, float* rev, Ramp& r)
{
    float g0 = r.gains[0][0], g1 = r.gains[SourceChannels == 1 ? 0 : 1][1];
    float d0 = r.deltas[0][0], d1 = r.deltas[SourceChannels == 1 ? 0 : 1][1];
    float send = r.send, sendDelta = r.sendDelta;
    if (SourceChannels == 1)
    {
        g1 = r.gains[0][1];
        d1 = r.deltas[0][1];
    }
    uint64_t p = pos;
    for (unsigned i = 0; i < n; ++i)
    {
        uint64_t index = p >> 32;
        float frac = float(uint32_t(p)) * kFracScale;
        if (SourceChannels == 1)
        {
            const float* a = data + index;
            float x = a[0] + (a[1] - a[0]) * frac;
            out[0] += x * g0;
            out[1] += x * g1;
            if (Send)
            {
                rev[0] += x * send;
                rev[1] += x * send;
            }
        }
        else
        {
            const float* a = data + index * SourceChannels;
            float left = a[0] + (a[SourceChannels] - a[0]) * frac;
            float right = a[1] + (a[SourceChannels + 1] - a[1]) * frac;
            out[0] += left * g0;
            out[1] += right * g1;
            if (Send)
            {
                rev[0] += left * send;
                rev[1] += right * send;
            }
        }
        out += 2;
        if (Send)
        {
            rev += 2;
            send += sendDelta;
        }
        g0 += d0;
        g1 += d1;
        p += step;
    }
    pos = p;
    r.gains[0][0] = g0;
    if (SourceChannels == 1)
        r.gains[0][1] = g1;
    else
        r.gains[1][1] = g1;
    r.send = send;
}

#if defined(__SSE2__)
// Stereo source to stereo output without a reverb send, two frames at a time: each frame's
// pair and its neighbour come in one load, and the two frames leave in one store.
void RenderStereoPairs(const float* data, uint64_t& pos, uint64_t step, unsigned n, float* out, Ramp& r)
{
    float g0 = r.gains[0][0], g1 = r.gains[1][1];
    const float d0 = r.deltas[0][0], d1 = r.deltas[1][1];
    __m128 gains = _mm_setr_ps(g0, g1, g0 + d0, g1 + d1);
    const __m128 gainStep = _mm_setr_ps(2 * d0, 2 * d1, 2 * d0, 2 * d1);
    uint64_t p = pos;
    unsigned i = 0;
    for (; i + 1 < n; i += 2)
    {
        uint64_t p1 = p + step;
        __m128 a = _mm_loadu_ps(data + (p >> 32) * 2);  // L0 R0 L0' R0'
        __m128 b = _mm_loadu_ps(data + (p1 >> 32) * 2); // L1 R1 L1' R1'
        __m128 fa = _mm_set1_ps(float(uint32_t(p)) * kFracScale);
        __m128 fb = _mm_set1_ps(float(uint32_t(p1)) * kFracScale);
        __m128 ya = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(a, a), a), fa));
        __m128 yb = _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(b, b), b), fb));
        __m128 frames = _mm_movelh_ps(ya, yb);
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(frames, gains)));
        gains = _mm_add_ps(gains, gainStep);
        out += 4;
        p = p1 + step;
    }
    float g[4];
    _mm_storeu_ps(g, gains);
    g0 = g[0];
    g1 = g[1];
    if (i < n)
    {
        const float* a = data + (p >> 32) * 2;
        float frac = float(uint32_t(p)) * kFracScale;
        out[0] += (a[0] + (a[2] - a[0]) * frac) * g0;
        out[1] += (a[1] + (a[3] - a[1]) * frac) * g1;
        g0 += d0;
        g1 += d1;
        p += step;
    }
    pos = p;
    r.gains[0][0] = g0;
    r.gains[1][1] = g1;
}
#endif

// Any layout: frame by frame through the gain matrix. next is the neighbour frame's index.
void RenderGeneric(const float* data, int sourceChannels, uint64_t& pos, uint64_t step, unsigned n, float* out,
                   float* rev, int outputs, Ramp& r, const uint64_t* neighbour)
{
    for (unsigned i = 0; i < n; ++i)
    {
        uint64_t index = pos >> 32;
        uint64_t next = neighbour ? *neighbour : index + 1;
        float frac = float(uint32_t(pos)) * kFracScale;
        const float* a = data + index * sourceChannels;
        const float* b = data + next * sourceChannels;
        for (int s = 0; s < sourceChannels; ++s)
        {
            float x = a[s] + (b[s] - a[s]) * frac;
            if (outputs == 1)
                out[0] += x * r.gains[s < 2 ? s : 0][0];
            else if (sourceChannels == 1)
                for (int c = 0; c < outputs; ++c)
                    out[c] += x * r.gains[0][c];
            else if (s < 2)
                out[s] += x * r.gains[s][s];
            else if (s < outputs)
                out[s] += x * r.gains[0][s];
            if (rev)
                rev[sourceChannels == 1 ? 0 : std::min(s, outputs - 1)] += x * r.send;
            if (rev && sourceChannels == 1 && outputs > 1)
                rev[1] += x * r.send;
        }
        out += outputs;
        if (rev)
            rev += outputs;
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < outputs; ++c)
                r.gains[row][c] += r.deltas[row][c];
        r.send += r.sendDelta;
        pos += step;
    }
}

void Advance(Ramp& r, unsigned n, int outputs)
{
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < outputs; ++c)
            r.gains[row][c] += r.deltas[row][c] * float(n);
    r.send += r.sendDelta * float(n);
}

// Mixes or (virtual) only advances frames [0, count) of data from pos, stopping at regionEnd.
struct Region
{
    const float* data;
    int channels;
    uint64_t length;    // frames in data
    uint64_t loopStart; // region restarts here when looping
    uint64_t regionEnd; // exclusive end of what plays now
    bool looping;
};

unsigned Render(Region& region, int& loopCount, uint64_t& pos, uint64_t step, unsigned count, float* out,
                float* rev, int outputs, Ramp& r, bool mix, bool& ended)
{
    unsigned done = 0;
    int guard = 0;
    while (done < count && guard++ < 100000)
    {
        uint64_t index = pos >> 32;
        if (index >= region.regionEnd)
        {
            if (region.looping && region.regionEnd > region.loopStart)
            {
                uint64_t span = region.regionEnd - region.loopStart;
                pos -= (((index - region.regionEnd) / span + 1) * span) << 32;
                if (loopCount > 0 && --loopCount == 0)
                {
                    region.looping = false;
                    region.regionEnd = region.length;
                }
                continue;
            }
            ended = true;
            break;
        }
        uint64_t lastFx = (region.regionEnd - 1) << 32;
        unsigned n;
        bool edge = pos >= lastFx;
        if (edge)
            n = 1;
        else if (step == 0)
            n = count - done;
        else
            n = unsigned(std::min<uint64_t>(count - done, (lastFx - pos + step - 1) / step));
        n = std::max(n, 1u);
        if (!mix)
        {
            pos += step * n;
            Advance(r, n, outputs);
        }
        else if (edge)
        {
            // The last frame of the region interpolates towards the loop start (or itself).
            uint64_t neighbour = region.looping ? region.loopStart : index;
            RenderGeneric(region.data, region.channels, pos, step, 1, out, rev, outputs, r, &neighbour);
        }
        else if (outputs == 2 && region.channels <= 2)
        {
            if (region.channels == 1)
                rev ? RenderStereo<1, true>(region.data, pos, step, n, out, rev, r)
                    : RenderStereo<1, false>(region.data, pos, step, n, out, rev, r);
            else if (rev)
                RenderStereo<2, true>(region.data, pos, step, n, out, rev, r);
            else
#if defined(__SSE2__)
                RenderStereoPairs(region.data, pos, step, n, out, r);
#else
                RenderStereo<2, false>(region.data, pos, step, n, out, rev, r);
#endif
        }
        else
            RenderGeneric(region.data, region.channels, pos, step, n, out, rev, outputs, r, nullptr);
        if (mix)
        {
            out += size_t(n) * outputs;
            if (rev)
                rev += size_t(n) * outputs;
        }
        done += n;
    }
    return done;
}

float* Accumulator(GroupImpl& group, size_t size)
{
    if (!group.accumulated)
    {
        group.accumulator.assign(size, 0.0f);
        group.accumulated = true;
    }
    return group.accumulator.data();
}
// Drops the frames of the channel's window that were played and makes room for the frames the
// next `count` output frames resample; answers how many frames that is and the step.
uint64_t PrepareWindow(ChannelImpl& channel, int sourceChannels, int sampleRate, unsigned count, uint64_t& step)
{
    double rate = double(channel.frequency) * channel.group->EffectivePitch() * channel.dopplerFactor / sampleRate;
    step = uint64_t(std::max(rate, 0.0) * kFixedOne);
    uint64_t consumed = std::min<uint64_t>(channel.position >> 32, channel.windowFrames);
    if (consumed)
    {
        std::memmove(channel.streamWindow.data(), channel.streamWindow.data() + consumed * sourceChannels,
                     size_t(channel.windowFrames - consumed) * sourceChannels * sizeof(float));
        channel.windowFrames -= uint32_t(consumed);
        channel.position -= consumed << 32;
        channel.streamPlayed += consumed;
    }
    uint64_t want = ((channel.position + step * count) >> 32) + 2;
    if (channel.streamWindow.size() < want * sourceChannels)
        channel.streamWindow.resize(size_t(want) * sourceChannels);
    return want;
}

// A custom DSP of its own channel count plays like a stream at the channel's frequency: its
// read callback tops a window of its frames up to what the block resamples, and a callback
// that throws gives silence.
void MixGeneratorChannel(ChannelImpl& channel, int sampleRate, unsigned count, float* out, float* rev, int outputs,
                         Ramp& ramp, bool mix)
{
    DSPImpl& unit = *channel.dsp;
    const int sourceChannels = std::min(unit.description.channels, kMaxOutputChannels);
    uint64_t step = 0;
    const uint64_t want = PrepareWindow(channel, sourceChannels, sampleRate, count, step);
    if (channel.windowFrames < want)
    {
        const unsigned length = unsigned(want - channel.windowFrames);
        float* fresh = channel.streamWindow.data() + size_t(channel.windowFrames) * sourceChannels;
        std::fill(fresh, fresh + size_t(length) * sourceChannels, 0.0f);
        unit.scratch.assign(size_t(length) * sourceChannels, 0.0f);
        if (!unit.bypass && unit.active && unit.description.read)
            try
            {
                unit.description.read(&unit.state, unit.scratch.data(), fresh, length, sourceChannels, sourceChannels);
            }
            catch (...)
            {
                std::fill(fresh, fresh + size_t(length) * sourceChannels, 0.0f);
            }
        channel.windowFrames = uint32_t(want);
    }
    Region region{channel.streamWindow.data(), sourceChannels, channel.windowFrames, 0, channel.windowFrames, false};
    int loops = 0;
    bool unused = false;
    if (count)
        Render(region, loops, channel.position, step, count, out, rev, outputs, ramp, mix, unused);
}

} // namespace

void SystemImpl::MixChannel(ChannelImpl& channel, unsigned int frames)
{
    if (channel.state != ChannelImpl::State::Playing || channel.paused || !channel.group ||
        channel.group->EffectivePaused())
        return;
    const uint64_t now = clock.load(std::memory_order_relaxed);
    const int outputs = outputChannels;
    unsigned begin = 0, end = frames;
    bool endAfter = false, pauseAfter = false;
    if (channel.startClock)
    {
        if (channel.startClock >= now + frames)
            return;
        if (channel.startClock > now)
            begin = unsigned(channel.startClock - now);
        channel.startClock = 0;
    }
    if (channel.pauseClock)
    {
        if (channel.pauseClock <= now + begin)
        {
            channel.paused = true;
            channel.pauseClock = 0;
            return;
        }
        if (channel.pauseClock < now + end)
        {
            end = unsigned(channel.pauseClock - now);
            pauseAfter = true;
        }
    }
    if (channel.endClock)
    {
        if (channel.endClock <= now + begin)
        {
            channel.EndNow(false);
            pending.push_back({&channel, kChannelCallbackEnd, false});
            return;
        }
        if (channel.endClock < now + end)
        {
            end = unsigned(channel.endClock - now);
            endAfter = true;
        }
    }
    unsigned count = end - begin;
    bool mix = !channel.isVirtual;
    float* out = mix ? Accumulator(*channel.group, size_t(frames) * outputs) + size_t(begin) * outputs : nullptr;
    bool send = mix && reverbAudible && (channel.targetSend > 0 || channel.currentSend > 0);
    float* rev = send ? reverbInput.data() + size_t(begin) * outputs : nullptr;

    Ramp ramp;
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < kMaxOutputChannels; ++c)
        {
            ramp.gains[row][c] = channel.currentGains[row][c];
            ramp.deltas[row][c] = count ? (channel.targetGains[row][c] - channel.currentGains[row][c]) / float(count) : 0.0f;
        }
    ramp.send = channel.currentSend;
    ramp.sendDelta = count ? (channel.targetSend - channel.currentSend) / float(count) : 0.0f;

    bool ended = false;
    if (channel.dsp && channel.dsp->custom && channel.dsp->description.channels > 0)
        MixGeneratorChannel(channel, sampleRate, count, out, rev, outputs, ramp, mix);
    else if (channel.dsp)
    {
        // A generator: the unit makes a block at the output rate.
        DSPImpl& unit = *channel.dsp;
        unit.buffer.assign(size_t(frames) * outputs, 0.0f);
        if (!unit.bypass && unit.active)
        {
            if (unit.effect)
                unit.effect->Process(unit.buffer.data(), frames, outputs, sampleRate);
            else if (unit.custom && unit.description.read)
            {
                unit.scratch.assign(unit.buffer.size(), 0.0f);
                try
                {
                    unit.description.read(&unit.state, unit.scratch.data(), unit.buffer.data(), frames, outputs, outputs);
                }
                catch (...)
                {
                    std::fill(unit.buffer.begin(), unit.buffer.end(), 0.0f);
                }
            }
        }
        Region region{unit.buffer.data(), outputs, frames, 0, frames, false};
        uint64_t pos = uint64_t(begin) << 32;
        int loops = 0;
        bool unused = false;
        if (mix && count)
            Render(region, loops, pos, uint64_t(1) << 32, count, out, rev, outputs, ramp, true, unused);
    }
    else if (channel.sound && channel.sound->stream)
    {
        SoundImpl& sound = *channel.sound;
        StreamRing& ring = sound.ring;
        int sourceChannels = sound.channels;
        // Drop what was played, then top the window up from the ring.
        uint64_t step = 0;
        const uint64_t want = PrepareWindow(channel, sourceChannels, sampleRate, count, step);
        if (!RealtimeOutput())
            FillStream(sound, true); // without a real-time output nothing else is guaranteed to keep up
        if (!sound.seekPending.load() && channel.windowFrames < want)
        {
            uint32_t take = uint32_t(std::min<uint64_t>(want - channel.windowFrames, ring.Available()));
            uint64_t at = ring.read.load();
            for (uint32_t i = 0; i < take; ++i)
                std::memcpy(&channel.streamWindow[size_t(channel.windowFrames + i) * sourceChannels],
                            &ring.frames[size_t((at + i) % ring.capacity) * sourceChannels],
                            sizeof(float) * sourceChannels);
            ring.read.store(at + take);
            channel.windowFrames += take;
            streamWake.notify_all();
        }
        bool finished = ring.ended && ring.Available() == 0 && !sound.seekPending.load();
        if (!finished && channel.windowFrames < want)
        {
            // Late data: the missing frames play as silence.
            std::fill(channel.streamWindow.begin() + size_t(channel.windowFrames) * sourceChannels,
                      channel.streamWindow.begin() + size_t(want) * sourceChannels, 0.0f);
            channel.windowFrames = uint32_t(want);
        }
        if (channel.windowFrames > 0)
        {
            Region region{channel.streamWindow.data(), sourceChannels, channel.windowFrames, 0, channel.windowFrames, false};
            int loops = 0;
            Render(region, loops, channel.position, step, count, out, rev, outputs, ramp, mix, ended);
            ended = ended && finished;
        }
        else
            ended = finished;
    }
    else if (channel.sound)
    {
        SoundImpl& sound = *channel.sound;
        double rate = double(channel.frequency) * channel.group->EffectivePitch() * channel.dopplerFactor / sampleRate;
        uint64_t step = uint64_t(std::max(rate, 0.0) * kFixedOne);
        bool looping = (channel.mode & (kModeLoopNormal | kModeLoopBidi)) && channel.loopCount != 0 &&
                       sound.loopEnd > sound.loopStart;
        Region region{sound.samples.data(), sound.channels, sound.lengthFrames, sound.loopStart,
                      looping ? sound.loopEnd + 1 : sound.lengthFrames, looping};
        if (sound.lengthFrames == 0)
            ended = true;
        else
            Render(region, channel.loopCount, channel.position, step, count, out, rev, outputs, ramp, mix, ended);
    }
    channel.hasMixed = channel.hasMixed || (mix && count > 0);
    // The gains reached their targets over this block.
    std::copy(&channel.targetGains[0][0], &channel.targetGains[0][0] + 2 * kMaxOutputChannels, &channel.currentGains[0][0]);
    channel.currentSend = channel.targetSend;
    if (pauseAfter)
    {
        channel.paused = true;
        channel.pauseClock = 0;
    }
    if (ended || endAfter)
    {
        channel.EndNow(false);
        pending.push_back({&channel, kChannelCallbackEnd, false});
    }
}

const float* SystemImpl::Pull(DSPImpl& unit, unsigned int frames, int depth)
{
    const size_t size = size_t(frames) * outputChannels;
    if (unit.stamp == blockStamp)
        return unit.buffer.data();
    unit.stamp = blockStamp;
    if (unit.buffer.size() != size)
        unit.buffer.resize(size);
    float* buffer = unit.buffer.data();
    if (!unit.active)
    {
        std::fill(buffer, buffer + size, 0.0f);
        return buffer;
    }
    // The buffer starts with the group's channels or the reverb's input when there are any;
    // otherwise the first input is copied in rather than added to silence.
    bool filled = true;
    if (unit.unitOf && unit.unitOf->accumulated)
        std::memcpy(buffer, unit.unitOf->accumulator.data(), size * sizeof(float));
    else if (&unit == reverbUnit)
        std::memcpy(buffer, reverbInput.data(), size * sizeof(float));
    else
        filled = false;
    // Graph walks are bounded: a cycle or a runaway chain stops contributing.
    if (depth < 128)
        for (size_t i = 0; i < unit.inputs.size(); ++i)
        {
            ConnectionImpl* connection = unit.inputs[i];
            float mix = connection->mix;
            const float* input = Pull(*connection->input, frames, depth + 1);
            if (mix == 0.0f)
                continue;
            if (!filled && mix == 1.0f)
                std::memcpy(buffer, input, size * sizeof(float));
            else if (!filled)
                for (size_t s = 0; s < size; ++s)
                    buffer[s] = input[s] * mix;
            else if (mix == 1.0f)
                for (size_t s = 0; s < size; ++s)
                    buffer[s] += input[s];
            else
                for (size_t s = 0; s < size; ++s)
                    buffer[s] += input[s] * mix;
            filled = true;
        }
    if (!filled)
        std::fill(buffer, buffer + size, 0.0f);
    if (GroupImpl* group = unit.unitOf)
    {
        float target = group->mute ? 0.0f : group->volume;
        float gain = group->appliedVolume;
        if (gain != target)
        {
            float delta = (target - gain) / float(frames);
            for (unsigned f = 0; f < frames; ++f, gain += delta)
                for (int c = 0; c < outputChannels; ++c)
                    buffer[size_t(f) * outputChannels + c] *= gain;
        }
        else if (target != 1.0f)
            for (size_t s = 0; s < size; ++s)
                buffer[s] *= target;
        group->appliedVolume = target;
    }
    if (!unit.bypass)
    {
        if (unit.effect)
            unit.effect->Process(buffer, frames, outputChannels, sampleRate);
        else if (unit.custom && unit.description.read)
        {
            unit.scratch.assign(buffer, buffer + size);
            try
            {
                // A callback that fails or throws leaves its input to pass on.
                if (unit.description.read(&unit.state, unit.scratch.data(), buffer, frames, outputChannels,
                                          outputChannels) != kOk)
                    std::memcpy(buffer, unit.scratch.data(), size * sizeof(float));
            }
            catch (...)
            {
                std::memcpy(buffer, unit.scratch.data(), size * sizeof(float));
            }
        }
    }
    return buffer;
}

void SystemImpl::MixBlock(float* out)
{
    const unsigned frames = dspBufferLength;
    const size_t size = size_t(frames) * outputChannels;
    ++blockStamp;
    for (GroupImpl* group : groups)
        group->accumulated = false;
    if (reverbInput.size() != size)
        reverbInput.resize(size);
    std::fill(reverbInput.begin(), reverbInput.end(), 0.0f);
    for (ChannelImpl* channel : std::vector<ChannelImpl*>(playing))
        MixChannel(*channel, frames);
    const float* mixed = Pull(*outputUnit, frames, 0);
    for (size_t s = 0; s < size; ++s)
    {
        float value = mixed[s];
        out[s] = std::isfinite(value) ? value : 0.0f;
    }
    clock.fetch_add(frames);
}

void SystemImpl::MixerThreadMain()
{
    DSPVector<float> block(size_t(dspBufferLength) * outputChannels);
    while (mixerRunning)
    {
        sink->WaitForRoom();
        if (!mixerRunning)
            break;
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            MixBlock(block.data());
        }
        sink->Write(block.data(), dspBufferLength);
    }
}

void SystemImpl::UpdateReverb()
{
    // The strongest active zone around the listener, blended with the ambient reverb.
    const ReverbImpl* strongest = nullptr;
    float weight = 0.0f;
    for (const ReverbImpl* zone : reverbs)
    {
        if (!zone->active)
            continue;
        float dx = listenerPosition.x - zone->position.x, dy = listenerPosition.y - zone->position.y,
              dz = listenerPosition.z - zone->position.z;
        float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        float w = distance <= zone->minDistance ? 1.0f
                  : distance >= zone->maxDistance ? 0.0f
                  : (zone->maxDistance - distance) / std::max(zone->maxDistance - zone->minDistance, 1e-6f);
        if (w > weight)
        {
            weight = w;
            strongest = zone;
        }
    }
    const ReverbProperties& a = ambientReverb;
    ReverbProperties p = strongest ? strongest->properties : a;
    auto blend = [weight](float from, float to) { return from + (to - from) * weight; };
    Effect& effect = *reverbUnit->effect;
    // A room level of -10000 switches a side off entirely; blending happens in gain terms.
    auto roomGain = [](int mb) { return mb <= -10000 ? 0.0f : std::pow(10.0f, float(mb) / 2000.0f); };
    float room = blend(roomGain(a.Room), roomGain(p.Room));
    reverbAudible = room > 0.0f;
    effect.SetParameter(kReverbDryLevel, -10000.0f);
    effect.SetParameter(kReverbRoom, room <= 0.0f ? -10000.0f : 2000.0f * std::log10(room));
    effect.SetParameter(kReverbRoomHF, blend(float(a.RoomHF), float(p.RoomHF)));
    effect.SetParameter(kReverbRoomLF, blend(float(a.RoomLF), float(p.RoomLF)));
    effect.SetParameter(kReverbDecayTime, blend(a.DecayTime, p.DecayTime));
    effect.SetParameter(kReverbDecayHFRatio, blend(a.DecayHFRatio, p.DecayHFRatio));
    effect.SetParameter(kReverbReflectionsLevel, blend(float(a.Reflections), float(p.Reflections)));
    effect.SetParameter(kReverbReflectionsDelay, blend(a.ReflectionsDelay, p.ReflectionsDelay));
    effect.SetParameter(kReverbReverbLevel, blend(float(a.Reverb), float(p.Reverb)));
    effect.SetParameter(kReverbReverbDelay, blend(a.ReverbDelay, p.ReverbDelay));
    effect.SetParameter(kReverbDiffusion, blend(a.Diffusion, p.Diffusion));
    effect.SetParameter(kReverbDensity, blend(a.Density, p.Density));
    effect.SetParameter(kReverbHFReference, blend(a.HFReference, p.HFReference));
    effect.SetParameter(kReverbLFReference, blend(a.LFReference, p.LFReference));
}

// Reverb3D

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
}

Result Reverb3D::release()
{
    ReverbImpl* self = Impl(this);
    SystemImpl* system = self->system;
    Lock lock(system->lock);
    system->reverbs.erase(std::remove(system->reverbs.begin(), system->reverbs.end(), self), system->reverbs.end());
    delete self;
    return kOk;
}

Result Reverb3D::set3DAttributes(const Vector3* position, float mindistance, float maxdistance)
{
    ReverbImpl* self = Impl(this);
    if ((position && !Finite(*position)) || !Finite(mindistance) || !Finite(maxdistance) || mindistance < 0 ||
        maxdistance < mindistance)
        return kErrInvalidParam;
    Lock lock(self->system->lock);
    if (position)
        self->position = *position;
    self->minDistance = mindistance;
    self->maxDistance = maxdistance;
    return kOk;
}

Result Reverb3D::get3DAttributes(Vector3* position, float* mindistance, float* maxdistance)
{
    ReverbImpl* self = Impl(this);
    if (position)
        *position = self->position;
    if (mindistance)
        *mindistance = self->minDistance;
    if (maxdistance)
        *maxdistance = self->maxDistance;
    return kOk;
}

Result Reverb3D::setProperties(const ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    ReverbImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->properties = *properties;
    return kOk;
}

Result Reverb3D::getProperties(ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    *properties = Impl(this)->properties;
    return kOk;
}

Result Reverb3D::setActive(bool active)
{
    ReverbImpl* self = Impl(this);
    Lock lock(self->system->lock);
    self->active = active;
    return kOk;
}

Result Reverb3D::getActive(bool* active)
{
    if (!active)
        return kErrInvalidParam;
    *active = Impl(this)->active;
    return kOk;
}

Result Reverb3D::setUserData(void* userdata)
{
    Impl(this)->userdata = userdata;
    return kOk;
}

Result Reverb3D::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userdata;
    return kOk;
}
} // namespace Velta::SoundKit
