#include "Platform/MovieKit/WebmMovie.h"

#include "Platform/MovieKit/VideoFrameSampling.h"
#include "Platform/MovieKit/WebmAudioDecoder.h"

#include <libyuv/convert_argb.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/buffer_reader.h>
#include <webm/callback.h>
#include <webm/file_reader.h>
#include <webm/webm_parser.h>

#include <cstdio>
#include <new>

namespace
{
// How far ahead of the pictures the sound is decoded.
constexpr double kAudioLead = 0.25;

// Collects the video track and its frames while the parser walks the file.
class Collector : public webm::Callback
{
public:
    explicit Collector(std::uint64_t inputSize) : m_InputSize(inputSize) {}

    // An element that claims more bytes than the input holds is refused before its body is
    // read, so that no claimed size becomes an allocation.
    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override
    {
        *action = webm::Action::kRead;
        if (metadata.size != webm::kUnknownElementSize && metadata.position != webm::kUnknownElementPosition &&
            metadata.header_size != webm::kUnknownHeaderSize &&
            (metadata.size > m_InputSize || metadata.position + metadata.header_size > m_InputSize - metadata.size))
            return webm::Status(webm::Status::kElementOverflow);
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override
    {
        m_TimecodeScale = info.timecode_scale.value();
        if (info.duration.is_present())
            m_Duration = info.duration.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& track) override
    {
        if (m_AudioTrack == 0 && track.track_type.value() == webm::TrackType::kAudio)
        {
            m_AudioTrack = track.track_number.value();
            m_AudioCodec = track.codec_id.value();
            m_AudioCodecPrivate = track.codec_private.value();
        }
        if (m_Track == 0 && track.track_type.value() == webm::TrackType::kVideo)
        {
            m_Track = track.track_number.value();
            m_Codec = track.codec_id.value();
            if (track.video.is_present())
            {
                m_Width = track.video.value().pixel_width.value();
                m_Height = track.video.value().pixel_height.value();
            }
        }
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override
    {
        m_ClusterTimecode = cluster.timecode.value();
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override
    {
        return BlockBegin(block, action);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block, webm::Action* action) override
    {
        return BlockBegin(block, action);
    }
    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* reader, std::uint64_t* bytesRemaining) override
    {
        std::vector<WebmMovieFrame>* frames = m_InVideoBlock ? &m_Frames : m_InAudioBlock ? &m_AudioPackets : nullptr;
        if (frames == nullptr || *bytesRemaining > (64u << 20))
            return webm::Callback::Skip(reader, bytesRemaining);
        WebmMovieFrame& frame = frames->emplace_back();
        frame.time = m_BlockTimecode * static_cast<double>(m_TimecodeScale) / 1e9;
        frame.data.resize(static_cast<std::size_t>(*bytesRemaining));
        std::size_t offset = 0;
        while (*bytesRemaining > 0)
        {
            std::uint64_t read = 0;
            const webm::Status status = reader->Read(static_cast<std::size_t>(*bytesRemaining),
                                                     frame.data.data() + offset, &read);
            offset += static_cast<std::size_t>(read);
            *bytesRemaining -= read;
            if (!status.completed_ok() && status.code != webm::Status::kOkPartial)
                return status;
            if (read == 0 && !status.completed_ok())
                return status;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    std::uint64_t m_TimecodeScale = 1000000;
    double m_Duration = 0.0; // in timecode units
    std::uint64_t m_Track = 0;
    std::string m_Codec;
    std::uint64_t m_Width = 0;
    std::uint64_t m_Height = 0;
    std::vector<WebmMovieFrame> m_Frames;
    std::uint64_t m_AudioTrack = 0;
    std::string m_AudioCodec;
    std::vector<std::uint8_t> m_AudioCodecPrivate;
    std::vector<WebmMovieFrame> m_AudioPackets;

private:
    webm::Status BlockBegin(const webm::Block& block, webm::Action* action)
    {
        m_InVideoBlock = m_Track != 0 && block.track_number == m_Track;
        m_InAudioBlock = m_AudioTrack != 0 && block.track_number == m_AudioTrack;
        // In floating point: a damaged cluster time must not overflow an integer.
        m_BlockTimecode = static_cast<double>(m_ClusterTimecode) + block.timecode;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    std::uint64_t m_InputSize = 0;
    std::uint64_t m_ClusterTimecode = 0;
    double m_BlockTimecode = 0.0;
    bool m_InVideoBlock = false;
    bool m_InAudioBlock = false;
};
} // namespace

struct WebmMovie::Decoder
{
    vpx_codec_ctx_t context{};
    bool initialised = false;
    ~Decoder()
    {
        if (initialised)
            vpx_codec_destroy(&context);
    }
};

WebmMovie::WebmMovie() = default;
WebmMovie::~WebmMovie() = default;

bool WebmMovie::Open(const std::string& path, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        if (error != nullptr)
            *error = "The movie '" + path + "' could not be opened";
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    webm::FileReader reader(file);
    return Read(reader, size > 0 ? static_cast<std::uint64_t>(size) : 0, path, error);
}

bool WebmMovie::OpenBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, std::string* error)
{
    webm::BufferReader reader(bytes);
    return Read(reader, bytes.size(), name, error);
}

bool WebmMovie::Read(webm::Reader& reader, std::uint64_t size, const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    m_Decoder.reset();
    m_Frames.clear();
    m_Audio.reset();
    m_AudioPackets.clear();
    m_AudioProblem.clear();
    m_DecodedWidth = m_DecodedHeight = 0;
    m_Picture = VideoPixelBuffer();
    Collector collector(size);
    webm::WebmParser parser;
    webm::Status status(webm::Status::kOkCompleted);
    try
    {
        status = parser.Feed(&collector, &reader);
    }
    catch (const std::bad_alloc&)
    {
        status = webm::Status(webm::Status::kNotEnoughMemory);
    }
    if (!status.completed_ok())
        return fail("The movie '" + path + "' is no WebM file that can be read (parser status " +
                    std::to_string(status.code) + ")");
    if (collector.m_Track == 0)
        return fail("The movie '" + path + "' has no video track");
    const vpx_codec_iface_t* codec = nullptr;
    if (collector.m_Codec == "V_VP8")
        codec = vpx_codec_vp8_dx();
    else if (collector.m_Codec == "V_VP9")
        codec = vpx_codec_vp9_dx();
    else
        return fail("The movie '" + path + "' has the video codec '" + collector.m_Codec + "', which cannot be decoded");
    if (collector.m_Frames.empty())
        return fail("The movie '" + path + "' has no video frame");

    m_Decoder = std::make_unique<Decoder>();
    if (vpx_codec_dec_init(&m_Decoder->context, codec, nullptr, 0) != VPX_CODEC_OK)
        return fail("The video decoder could not be started");
    m_Decoder->initialised = true;
    m_Codec = collector.m_Codec;
    m_Width = static_cast<std::uint32_t>(collector.m_Width);
    m_Height = static_cast<std::uint32_t>(collector.m_Height);
    m_Frames = std::move(collector.m_Frames);
    m_Duration = collector.m_Duration > 0.0
                     ? collector.m_Duration * static_cast<double>(collector.m_TimecodeScale) / 1e9
                     : m_Frames.back().time;
    if (collector.m_AudioTrack != 0)
    {
        m_AudioPackets = std::move(collector.m_AudioPackets);
        StartAudio(collector.m_AudioCodec, collector.m_AudioCodecPrivate);
    }
    return true;
}

void WebmMovie::StartAudio(const std::string& codec, const std::vector<std::uint8_t>& codecPrivate)
{
    m_Audio = std::make_unique<WebmAudioDecoder>();
    std::string reason;
    if (m_Audio->Start(codec, codecPrivate, &reason))
        return;
    m_Audio.reset();
    m_AudioPackets.clear();
    m_AudioProblem = "The movie plays without sound: " + reason;
}

bool WebmMovie::HasAudio() const
{
    return m_Audio != nullptr;
}

int WebmMovie::AudioChannels() const
{
    return m_Audio != nullptr ? m_Audio->Channels() : 0;
}

int WebmMovie::AudioSampleRate() const
{
    return m_Audio != nullptr ? m_Audio->SampleRate() : 0;
}

bool WebmMovie::DecodeAudioPacket(std::size_t index, std::vector<float>& frames, std::string* error)
{
    if (m_Audio == nullptr || index >= m_AudioPackets.size())
    {
        if (error != nullptr)
            *error = "No such audio packet";
        return false;
    }
    return m_Audio->Decode(m_AudioPackets[index].data, frames, error);
}

bool WebmMovie::DecodeFrame(std::size_t index, std::string* error)
{
    if (m_Decoder == nullptr || index >= m_Frames.size())
    {
        if (error != nullptr)
            *error = "No such frame";
        return false;
    }
    const WebmMovieFrame& frame = m_Frames[index];
    if (vpx_codec_decode(&m_Decoder->context, frame.data.data(), static_cast<unsigned int>(frame.data.size()),
                         nullptr, 0) != VPX_CODEC_OK)
    {
        if (error != nullptr)
        {
            const char* detail = vpx_codec_error_detail(&m_Decoder->context);
            *error = std::string("Frame ") + std::to_string(index) + " could not be decoded: " +
                     vpx_codec_error(&m_Decoder->context) + (detail != nullptr ? std::string(" (") + detail + ")" : "");
        }
        return false;
    }
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_image_t* image = vpx_codec_get_frame(&m_Decoder->context, &iterator))
    {
        m_DecodedWidth = image->d_w;
        m_DecodedHeight = image->d_h;
        if (!ConvertPicture(*image))
        {
            if (error != nullptr)
                *error = "Frame " + std::to_string(index) + " has a picture format (" +
                         std::to_string(int(image->fmt)) + ") this player cannot show";
            return false;
        }
    }
    return true;
}

bool WebmMovie::ConvertPicture(const vpx_image& image)
{
    const auto width = static_cast<int>(image.d_w), height = static_cast<int>(image.d_h);
    m_Picture.width = image.d_w;
    m_Picture.height = image.d_h;
    m_Picture.bgra.resize(m_Picture.RowBytes() * image.d_h);
    const auto* y = image.planes[VPX_PLANE_Y];
    const auto* u = image.planes[VPX_PLANE_U];
    const auto* v = image.planes[VPX_PLANE_V];
    const int rowBytes = static_cast<int>(m_Picture.RowBytes());
    // libyuv's "ARGB" is a little-endian word: its bytes are blue, green, red, alpha.
    if (image.fmt == VPX_IMG_FMT_I420)
        return libyuv::I420ToARGB(y, image.stride[VPX_PLANE_Y], u, image.stride[VPX_PLANE_U], v,
                                  image.stride[VPX_PLANE_V], m_Picture.bgra.data(), rowBytes, width,
                                  height) == 0;
    if (image.fmt == VPX_IMG_FMT_I444)
        return libyuv::I444ToARGB(y, image.stride[VPX_PLANE_Y], u, image.stride[VPX_PLANE_U], v,
                                  image.stride[VPX_PLANE_V], m_Picture.bgra.data(), rowBytes, width,
                                  height) == 0;
    m_Picture = VideoPixelBuffer();
    return false;
}

MoviePlayback::MoviePlayback(Events events) : m_Events(std::move(events))
{
}

MoviePlayback::~MoviePlayback() = default;

void MoviePlayback::PlayToTexture()
{
    if (m_Sampling == nullptr)
        m_Sampling = std::make_unique<VideoFrameSampling>();
}

std::uintptr_t MoviePlayback::CurFrameTexture() const
{
    return m_Sampling != nullptr ? m_Sampling->Texture() : 0;
}

bool MoviePlayback::Prepare(const std::string& path)
{
    m_Path = path;
    m_Prepared = false;
    m_Playing = false;
    std::string error;
    if (!m_Movie.Open(path, &error))
    {
        Fail(error);
        return false;
    }
    m_Prepared = true;
    m_NextFrame = 0;
    m_NextAudioPacket = 0;
    m_AudioFailed = false;
    std::printf("Movie '%s' prepared: %ux%u %s, %zu frames, %.3f s\n", path.c_str(), m_Movie.Width(),
                m_Movie.Height(), m_Movie.Codec().c_str(), m_Movie.Frames().size(), m_Movie.DurationSeconds());
    if (m_Movie.HasAudio())
        std::printf("Movie '%s' audio: %d channels at %d Hz\n", path.c_str(), m_Movie.AudioChannels(),
                    m_Movie.AudioSampleRate());
    else if (!m_Movie.AudioProblem().empty())
        std::printf("[MoviePlayback]Warning: %s ('%s')\n", m_Movie.AudioProblem().c_str(), path.c_str());
    if (m_Events.prepareCompleted)
        m_Events.prepareCompleted();
    return true;
}

void MoviePlayback::Play(double now)
{
    if (!m_Prepared || m_Playing)
        return;
    m_Playing = true;
    m_StartTime = now;
    if (m_Events.started)
        m_Events.started();
}

void MoviePlayback::Update(double now)
{
    if (!m_Playing)
        return;
    const double elapsed = now - m_StartTime;
    DecodeAudioUntil(elapsed + kAudioLead);
    const std::vector<WebmMovieFrame>& frames = m_Movie.Frames();
    while (m_Playing && m_NextFrame < frames.size() && frames[m_NextFrame].time <= elapsed)
    {
        std::string error;
        if (!m_Movie.DecodeFrame(m_NextFrame, &error))
        {
            Fail(error);
            return;
        }
        const auto index = static_cast<std::int64_t>(m_NextFrame++);
        // Of the frames due at once only the newest becomes a texture.
        const bool newest = m_NextFrame >= frames.size() || frames[m_NextFrame].time > elapsed;
        if (m_Sampling != nullptr && newest)
            m_Sampling->Sample(m_Movie.DecodedPicture());
        if (m_Events.frameReady)
            m_Events.frameReady(index);
    }
    if (!m_Playing || m_NextFrame < frames.size() || elapsed < m_Movie.DurationSeconds())
        return;
    std::printf("Movie '%s' reached its end\n", m_Path.c_str());
    if (m_Looping)
    {
        // Starting over needs the decoder from the first (key) frame on again.
        std::string error;
        if (!m_Movie.Open(m_Path, &error))
        {
            Fail(error);
            return;
        }
        m_NextFrame = 0;
        m_NextAudioPacket = 0;
        m_StartTime = now;
    }
    else
        m_Playing = false;
    if (m_Events.loopPointReached)
        m_Events.loopPointReached();
}

void MoviePlayback::DecodeAudioUntil(double time)
{
    const std::vector<WebmMovieFrame>& packets = m_Movie.AudioPackets();
    if (m_AudioFailed || !m_Events.audioReady)
        return;
    m_AudioFrames.clear();
    while (m_NextAudioPacket < packets.size() && packets[m_NextAudioPacket].time <= time)
    {
        std::string error;
        if (!m_Movie.DecodeAudioPacket(m_NextAudioPacket++, m_AudioFrames, &error))
        {
            // The pictures go on; the sound stops.
            m_AudioFailed = true;
            std::printf("[MoviePlayback]Warning: '%s' plays on without sound: %s\n", m_Path.c_str(), error.c_str());
            break;
        }
    }
    const auto channels = static_cast<std::size_t>(m_Movie.AudioChannels());
    if (!m_AudioFrames.empty() && channels > 0)
        m_Events.audioReady(m_AudioFrames.data(), m_AudioFrames.size() / channels);
}

void MoviePlayback::Fail(const std::string& message)
{
    m_Playing = false;
    std::printf("[MoviePlayback]Error: %s\n", message.c_str());
    if (m_Events.errorReceived)
        m_Events.errorReceived(message);
}
