#include "formats/codec_file.h"

#include "platform/platform.h"

CodecStatus openImageFile(const char* path, std::FILE** file, int64_t* length) {
    *length = 0;
    *file = platformOpenRegularFile(path, length);
    return *file != nullptr ? CODEC_OK : CODEC_COULD_NOT_READ;
}
