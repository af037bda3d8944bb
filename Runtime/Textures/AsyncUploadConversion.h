#pragma once

struct AsyncUploadCommand;

// Converts the read data of a streamed upload into its two device layouts: B scaled to the
// device size (not for usage mode 6), A copied unscaled with its edges repeated (block rows for
// compressed formats). Reads only the read data; writes only the layouts.
void ConvertStreamedImage(AsyncUploadCommand& command);
// Frees the block uploaded instead of the read data, when there is one.
void FreeReplacementData(AsyncUploadCommand& command);
