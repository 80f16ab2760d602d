// PENDING: load and save by format.
#include "formats/image_io.h"
int detectFormat(const char*) { return 0; }
int loadImage(const char*, ImageWindow*, int, int32_t) { return 1; }
int saveImageFile(const char*, const ImageWindow*, int) { return 1; }
