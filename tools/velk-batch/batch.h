// velk-batch's request as its arguments give it, and the work on files
// (batch_files.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "formats/image_io.h"

// "-" as a name: standard input as IN, standard output as OUT.
constexpr const char* STANDARD_STREAM = "-";

enum BatchCommand { BATCH_INFO, BATCH_CONVERT, BATCH_RUN };

struct Request {
    BatchCommand command;
    char** names;                // the file names in the order given (argv, the options taken out)
    int nameCount;
    const char* outDirectory;    // --out-dir; nullptr for IN OUT
    int jobs;                    // -j; 0: one a core
    int strict;                  // a file that ends early is a failure
    LoadFormat from;             // LOAD_NONE: detected
    int toGiven;
    SaveFormat to;               // when toGiven; else from OUT's extension or the input's format
    int rawGiven;
    int32_t raw[4];              // header, pixels, lines, bands
    int quality;                 // JPEG's, 1 to 100
};

// One line on standard output describing the file; 0, or 1 after the messages.
int describeFile(const Request& r, const char* name);
// IN read, run's command applied, OUT written (nothing when output is
// nullptr); 0, or 1 after the messages.
int convertFile(const Request& r, const char* input, const char* output, SaveFormat to);
// Every name into r.outDirectory on r.jobs workers, a summary line at the
// end; 0 when every one was written.
int convertEach(const Request& r);
// The path IN is written to in r.outDirectory: under its own name, with the
// extension of the format when --to is given.
std::string outputPath(const Request& r, const char* input);
