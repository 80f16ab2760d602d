/*
 * Looks up a status's text with the enum value as the index, so the messages must stand in the
 * enum's order.
 */
#include "formats/codec_status.h"

namespace {

// A status added without its message still compiles, but leaves a null pointer at the end.
constexpr const char* MESSAGES[CODEC_STATUS_COUNT] = {
    "",
    "ERROR... could not read image file.",
    "ERROR... unsupported TIFF file.",
    "ERROR... insufficient memory to perform task.",
    "ERROR... image size too large.",
    "ERROR... could not write file.",
    "ERROR... could not create file.",
    "ERROR... image specified is too small.",
    "ERROR... automatic file detection failed.",
    "ERROR... damaged PNG file.",
    "ERROR... PNG files hold 1, 2, 3 or 4 bands.",
    "ERROR... damaged JPEG file.",
    "ERROR... CMYK JPEG files are not supported.",
    "ERROR... unsupported JPEG file.",
    "ERROR... JPEG files hold 1 or 3 bands.",
};

}  // namespace

const char* codecMessage(CodecStatus status) {
    // Values outside the table, CODEC_STATUS_COUNT included, get the could-not-read message.
    return status >= CODEC_OK && status < CODEC_STATUS_COUNT ? MESSAGES[status] : MESSAGES[CODEC_COULD_NOT_READ];
}
