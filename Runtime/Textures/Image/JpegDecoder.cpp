#include "Runtime/GI/JpegReadSource.h"
#include "Runtime/Textures/Image/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// The error record: the library's standard error manager followed by the jump point that the
// replaced error exit returns to.
struct JpegDecoderState
{
    jpeg_decompress_struct decompress;
    struct ErrorRecord
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } error;
    bool created = false;
};

namespace
{
[[noreturn]] void ErrorExit(j_common_ptr common)
{
    auto* error = reinterpret_cast<JpegDecoderState::ErrorRecord*>(common->err);
    (*common->err->output_message)(common);
    std::longjmp(error->jump, 1);
}

J_COLOR_SPACE OutputSpace(TextureFormat format, bool& known)
{
    known = true;
    switch (format)
    {
    case kTexFormatRGB24: return JCS_RGB;
    case kTexFormatRGBA32: return JCS_EXT_RGBA;
    case kTexFormatARGB32: return JCS_EXT_ARGB;
    case kTexFormatBGR24: return JCS_EXT_BGR;
    case kTexFormatBGRA32: return JCS_EXT_BGRA;
    default: known = false; return JCS_UNKNOWN;
    }
}
} // namespace

JpegDecoder::~JpegDecoder()
{
    Release();
}

void JpegDecoder::Release()
{
    if (m_State == nullptr)
        return;
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->decompress);
    delete m_State;
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    Release();
    m_State = new JpegDecoderState();
    std::memset(m_State, 0, sizeof(JpegDecoderState));
    JpegDecoderState& state = *m_State;
    state.decompress.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = &ErrorExit;
    if (setjmp(state.error.jump))
    {
        Release();
        Fail();
        return;
    }
    jpeg_create_decompress(&state.decompress);
    state.created = true;
    JpegReadRecord record;
    record.context = readContext;
    record.read = readFunction;
    JpegReadSource::Attach(&state.decompress, record);
    const int result = jpeg_read_header(&state.decompress, TRUE);
    if (result != JPEG_HEADER_OK || state.decompress.image_height == 0)
    {
        Release();
        Fail();
        return;
    }
    width = state.decompress.image_width;
    height = state.decompress.image_height;
}

void JpegDecoder::Decode(std::uint8_t* destination, std::size_t rowBytes, bool flipRows,
                         TextureFormat format)
{
    if (failed || m_State == nullptr)
        return;
    bool known = false;
    const J_COLOR_SPACE space = OutputSpace(format, known);
    if (!known)
    {
        Release();
        Fail();
        return;
    }
    JpegDecoderState& state = *m_State;
    if (setjmp(state.error.jump))
    {
        Release();
        Fail();
        return;
    }
    state.decompress.out_color_space = space;
    jpeg_start_decompress(&state.decompress);
    while (state.decompress.output_scanline < state.decompress.output_height)
    {
        const std::uint32_t i = state.decompress.output_scanline;
        JSAMPROW row = destination + rowBytes * (flipRows ? height - 1 - i : i);
        jpeg_read_scanlines(&state.decompress, &row, 1);
    }
    jpeg_finish_decompress(&state.decompress);
    Release();
}
