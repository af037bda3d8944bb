#include "Runtime/GI/JpegReadSource.h"

#include <cstdio>

#include <jpeglib.h>

namespace
{
struct SourceRecord
{
    jpeg_source_mgr manager;
    JpegReadRecord read;
    JOCTET buffer[JpegReadSource::kBlockSize + 2];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean Fill(j_decompress_ptr decompress)
{
    auto* source = reinterpret_cast<SourceRecord*>(decompress->src);
    std::size_t count = source->read.read != nullptr
                            ? source->read.read(source->read.context, source->buffer,
                                                JpegReadSource::kBlockSize)
                            : 0;
    if (count < JpegReadSource::kBlockSize)
    {
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void Skip(j_decompress_ptr decompress, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<SourceRecord*>(decompress->src);
    while (count > long(source->manager.bytes_in_buffer))
    {
        count -= long(source->manager.bytes_in_buffer);
        Fill(decompress);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= std::size_t(count);
}
} // namespace

void JpegReadSource::Attach(jpeg_decompress_struct* decompress, const JpegReadRecord& record)
{
    if (decompress->src == nullptr)
        decompress->src = static_cast<jpeg_source_mgr*>((*decompress->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decompress), JPOOL_PERMANENT, sizeof(SourceRecord)));
    auto* source = reinterpret_cast<SourceRecord*>(decompress->src);
    source->read = record;
    source->manager.init_source = &InitSource;
    source->manager.fill_input_buffer = &Fill;
    source->manager.skip_input_data = &Skip;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &TermSource;
    Fill(decompress);
}
