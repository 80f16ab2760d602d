// Opening an image file for a reader, and what the file did not hold.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// CODEC_OK with the stream and the file's length in bytes, or
// CODEC_COULD_NOT_READ when it cannot be opened or is not a regular file (a
// FIFO or a device is refused at once, never waited on). Starts the count of
// missing samples afresh.
CodecStatus openImageFile(const char* path, std::FILE** file, int64_t* length);

// The samples of the image the file last opened did not give, which its
// reader left as zeros: a truncated file, or coded data that ends early.
int64_t missingSamples();
void noteMissingSamples(int64_t samples);
// A read's status, with the block the read took, if any, given back when it
// failed: a failed read leaves the record with no block.
CodecStatus endRead(CodecStatus status, ImageWindow* window);
