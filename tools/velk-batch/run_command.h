// velk-batch run COMMAND [options] IN OUT: one of the package's image
// commands on the image as Open loads it, with the dialog's choices taken
// from options, before OUT is written as Save writes it.
#pragma once
#include <cstdint>

extern const char* const RUN_USAGE;

// Takes argv[*i] and its value when it is one of the run commands' options:
// 1 when taken (*i at its value), 0 when it is none of them, 2 after a usage
// error for a bad value.
int takeRunOption(int argc, char** argv, int* i);
// 1 once any of them was taken.
int runOptionGiven();
// After every argument: the command is known and the options given are its
// own; 0, or 2 after the usage error.
int checkRunCommand(const char* command);
// The command on the slot's image; 0, or 1 after the command's message.
int runImageCommand(int32_t slot);
// The file names the command takes after COMMAND: IN and OUT, or IN alone
// (print, whose files are its options').
int runFileNames(const char* command);
// The file to write the image to in place of OUT, "" for none; nullptr when
// the command has an OUT.
const char* runOwnOutput();
