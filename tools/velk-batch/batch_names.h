// velk-batch's names for formats, extensions and colour kinds, one table
// each: a format the package gains is a row in each table it belongs to.
#pragma once
#include <cctype>
#include <cstddef>

#include "formats/image_io.h"
#include "store/image_record.h"

// A name and the code it stands for: a LoadFormat, a SaveFormat or a colour kind.
template <typename Code>
struct Named {
    const char* name;
    Code code;
};

// --from auto is LOAD_NONE: the format detected as Open's AUTO DETECT does.
constexpr Named<LoadFormat> FROM_NAMES[] = {
    {"auto", LOAD_NONE}, {"gif", LOAD_GIF}, {"tiff", LOAD_TIFF}, {"velk", LOAD_VELK}, {"raw", LOAD_RAW},
    {"png", LOAD_PNG},   {"jpeg", LOAD_JPEG},
};
constexpr Named<SaveFormat> TO_NAMES[] = {
    {"velk", SAVE_VELK}, {"velk-compressed", SAVE_VELK_COMPRESSED}, {"gif", SAVE_GIF},
    {"tiff", SAVE_TIFF}, {"raw", SAVE_RAW}, {"png", SAVE_PNG}, {"jpeg", SAVE_JPEG},
};
// OUT's extension gives its format; a format's first row is the extension
// its files get in --out-dir.
constexpr Named<SaveFormat> EXTENSIONS[] = {
    {".vlk", SAVE_VELK}, {".vlk", SAVE_VELK_COMPRESSED}, {".gif", SAVE_GIF}, {".tif", SAVE_TIFF},
    {".tiff", SAVE_TIFF}, {".img", SAVE_RAW},           {".raw", SAVE_RAW},
    {".png", SAVE_PNG},   {".jpg", SAVE_JPEG},          {".jpeg", SAVE_JPEG},
};
constexpr Named<LoadFormat> FORMAT_TITLES[] = {
    {"GIF", LOAD_GIF}, {"TIFF", LOAD_TIFF}, {"VELK", LOAD_VELK}, {"raw", LOAD_RAW}, {"PNG", LOAD_PNG},
    {"JPEG", LOAD_JPEG},
};
constexpr Named<int> COLOUR_KINDS[] = {
    {"grey", COLOURS_GREY}, {"spectrum", COLOURS_SPECTRUM}, {"own table", COLOURS_OWN},
};

inline bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// 0 with the code of name, 1 when the table has no such name.
template <typename Code, size_t N>
int lookUp(const Named<Code> (&table)[N], const char* name, Code* code) {
    for (const Named<Code>& n : table) {
        if (!sameIgnoringCase(n.name, name)) continue;
        *code = n.code;
        return 0;
    }
    return 1;
}

// The first name of the code; "unknown" when the table has none.
template <typename Code, size_t N>
const char* titleOf(const Named<Code> (&table)[N], Code code) {
    for (const Named<Code>& n : table)
        if (n.code == code) return n.name;
    return "unknown";
}
