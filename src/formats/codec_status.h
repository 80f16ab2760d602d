// The outcome of every reader and writer, and the one line the system shows
// for each. A codec returns its status and says nothing itself: the file
// commands show codecMessage(status) in a message box, velk-batch prints it
// on standard error.
#pragma once

enum CodecStatus {
    CODEC_OK = 0,
    CODEC_COULD_NOT_READ,        // the file cannot be opened or read, or is not what it claims
    CODEC_UNSUPPORTED_TIFF,      // a TIFF file of a kind the reader does not take
    CODEC_NO_MEMORY,             // the store or the heap has no room
    CODEC_TOO_LARGE,             // the format cannot hold the image's size
    CODEC_COULD_NOT_WRITE,       // a write, the close or the rename failed
    CODEC_COULD_NOT_CREATE,      // no file can be made where the image goes
    CODEC_TOO_SMALL,             // a raw geometry of zero or less
    CODEC_DETECTION_FAILED,      // no known signature at the start of the file
    CODEC_DAMAGED_PNG,           // a PNG file that is damaged or cut short
    CODEC_PNG_BANDS,             // a PNG file cannot hold the image's band count
    CODEC_DAMAGED_JPEG,          // a JPEG file that is damaged or cut short
    CODEC_CMYK_JPEG,             // a four-colour JPEG file
    CODEC_UNSUPPORTED_JPEG,      // a JPEG file of a kind the reader does not take (12-bit, lossless)
    CODEC_JPEG_BANDS,            // a JPEG file cannot hold the image's band count
    CODEC_STATUS_COUNT
};

// The message of a status; "" for CODEC_OK.
const char* codecMessage(CodecStatus status);
