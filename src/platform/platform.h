// The host services the package stands on: screen, colour map, mouse,
// keyboard, idle step, clock, memory, console and files. Two implementations
// exist, chosen at link time: sdl/ (the real window) and headless/ (tests and
// tools). Nothing outside src/platform includes a host header.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

// Mouse button bits of platformReadMouse.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 4;

// ---- screen -----------------------------------------------------------------

// 1 when a screen can be had, 0 when not; on 0, platformScreenFailure() tells
// the host's reason.
int platformDetectScreen();
const char* platformScreenFailure();
// Shows the 640 x 480 screen (the graphics mode) / takes it away (text mode).
void platformOpenScreen();
void platformCloseScreen();
// The 640 x 480 framebuffer, one colour index a pixel, row after row.
uint8_t* platformFramebuffer();
// The colour map: 256 entries of red, green, blue in 6 bits (0..63).
void platformWriteDac(const uint8_t dac[768]);
const uint8_t* platformDac();
// Marks the screen changed and presents it now, at most every 16 ms.
void platformPresent();

// ---- input ------------------------------------------------------------------

int platformMousePresent();
// Position and buttons (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE). Pumps host
// events; presents at most every 16 ms when the screen changed.
void platformReadMouse(int* x, int* y, int* buttons);
void platformSetMouseBounds(int xMin, int xMax, int yMin, int yMax);
// Non-blocking: 0 and the character when a key was waiting, -1 when none.
// Enter 13, Tab 9, Backspace 8, Delete 127, Escape 27, Ctrl+letter 1..26,
// printable ASCII as itself, keys without a character 0.
int platformReadKey(int* character);
// Every polling loop calls this when a poll saw nothing new: it presents a
// changed screen and waits a little for the host (no CPU while idle).
void platformIdle();

// Called by the platform when the host ends the program (the window closed,
// the replay script ran out). Each executable defines it; it does not return.
[[noreturn]] void hostCloseRequested();

// ---- machine ----------------------------------------------------------------

uint32_t platformMillis();
// Extended memory in kilobytes, as the store sizes itself from it.
uint32_t platformExtendedMemoryKb();
// Reserves an address range of the given size, zero-filled and touched only
// as it is used; in huge pages where the host has them, so that the first use
// of a large block costs a few faults, not one every 4 KB. nullptr when the
// host refuses.
uint8_t* platformReserveMemory(uint64_t bytes);
void platformReleaseMemory(uint8_t* base, uint64_t bytes);

// ---- printer ----------------------------------------------------------------
// Where a print's bytes go: the device or file named at start-up (a printer's
// device node, a file); else one raw job for the print spooler's default
// destination, sent to the printer unchanged; else, with no spooler or no
// default destination, a new file in the current directory.

// The device or file every print goes to; "" for the spooler. With replace,
// a regular file is emptied at each print (a tool's output), else each print
// is added at its end as a printer would take it.
void platformSetPrinter(const std::string& path, int replace);
std::string platformPrinterPath();

enum PrinterKind { PRINTER_DEVICE, PRINTER_SPOOLER, PRINTER_NEW_FILE };
enum PrinterStatus { PRINTER_OK, PRINTER_FAILED, PRINTER_GIVEN_UP };

constexpr int PRINTER_NAME_BYTES = 256;

struct PrinterOutput {
    int kind;                       // a PrinterKind
    int fd;                         // the device or file; -1 for the spooler
    void* connection;               // the spooler's connection; nullptr for the others
    int job;                        // the spooler's job number
    char name[PRINTER_NAME_BYTES];  // the path, or the spooler's destination
    char reason[PRINTER_NAME_BYTES];// the host's reason for the last failure
};

// Called, about every 10 ms, while the printer takes nothing: 1 to wait on,
// 0 to give up.
using PrinterWait = int (*)();

// Each returns a PrinterStatus. Open: the destination ready for length
// bytes (a spooler's job is announced with it). Write: all count bytes
// taken; once given up, a print stays given up. Close with complete 1 ends the job (the
// spooler then answers whether it took it); with 0 it is given up (the
// spooler's job cancelled). A failed or given-up open or write leaves the
// output to be closed all the same.
int platformOpenPrinter(PrinterOutput* out, int64_t length, PrinterWait wait);
int platformPrinterWrite(PrinterOutput* out, const uint8_t* bytes, int32_t count, PrinterWait wait);
int platformClosePrinter(PrinterOutput* out, int complete, PrinterWait wait);

// ---- console ----------------------------------------------------------------

void platformConsoleWrite(const char* text);   // standard output
void platformErrorWrite(const char* text);     // standard error
int platformErrorIsTerminal();

// ---- files --------------------------------------------------------------------

// Opens a regular file (or a link to one) to be read in binary mode, with
// its length; nullptr when it cannot be opened or is anything else. A FIFO
// or a device is refused without waiting on it: opening one to read would
// block until a writer came, and reading one need never end.
std::FILE* platformOpenRegularFile(const char* path, int64_t* length);
// Standard input read to its end into an unnamed file; 0 with a path that
// names it for the readers, 1 when it could not be kept.
int platformSpoolStandardInput(std::string* path);

// A save in progress. A name that is, or links to, a regular file or
// nothing yet is written through a new file beside the file the links end
// at (a dangling link makes its target), which replaces it with its
// permission bits, owner and group only when the save ends whole. Anything
// else (a FIFO, a device) is written directly, nothing replaced; so is
// another user's file that the new one could not take over, and an open
// file named through /proc (/dev/stdout: this process's own descriptor).
struct HostSave {
    std::FILE* file;          // the writer's stream
    int direct;               // the name itself is written
    std::string target;       // the file replaced, links followed
    std::string temporary;    // the new file's name, once it has one
};
constexpr int SAVE_STARTED = 0;
constexpr int SAVE_REFUSED = 1;       // a file the user may not write (read-only is the owner's write bit)
constexpr int SAVE_NOT_CREATED = 2;   // no new file could be made, or the name could not be opened
int platformBeginSave(const char* path, HostSave* save);
// Ends the save begun: whole says the writer finished without an error.
// 0 when the file is in place; 1 when it failed, the target left as it was
// (unless written directly) and no new file left behind.
int platformEndSave(HostSave* save, int whole);
// The host's reason for the last failure of the calls above ("No such file
// or directory"); "" when it gave none.
const char* platformFileFailure();

// ---- worker processes --------------------------------------------------------

// A copy of this process to do one piece of work with its own copy of every
// table and of the store: 0 in the copy, its id (above 0) here, -1 when none
// can be had.
int platformStartWorker();
// Flushes the streams and ends the copy with its exit status.
[[noreturn]] void platformEndWorker(int status);
// Waits for a worker to end: its id, with *status its exit status or, when a
// signal ended it, minus the signal's number; -1 when none is left.
int platformWaitWorker(int* status);

// ---- working directory -------------------------------------------------------

std::string platformCurrentDirectory();
int platformChangeDirectory(const std::string& hostPath);   // 0 ok, 1 failed
// Sets aside the first bytes of a file just made for writing, so that the
// blocks are the file's before the data comes. Only a hint: where the host
// cannot, nothing changes. A rename over an existing name then need not
// first give the data blocks of its own, which file systems that delay
// allocation do at the rename.
void platformReserveFileSpace(std::FILE* file, int64_t bytes);

// ---- drives and directories --------------------------------------------------
// DOS drive letters mapped onto host directories (default: A: the root, B:
// the home directory). Drives count from A: up to the first letter with no
// mapping. Each drive keeps its own current directory; the process's working
// directory is the current drive's root joined with its current directory.
// Drives are numbered 1 = A:. DOS paths ("A:\DIR\NAME", "A:NAME", "A:..")
// use backslashes; the trailing spaces that pad name-table entries are
// dropped from each component.

constexpr int MAX_DRIVES = 26;
constexpr int HOST_NAME_BYTES = 256;

// DOS attribute bits of a listed entry.
constexpr int16_t ATTRIBUTE_READ_ONLY = 0x01;   // a regular file without owner write
constexpr int16_t ATTRIBUTE_HIDDEN = 0x02;      // a name starting with "."
constexpr int16_t ATTRIBUTE_SYSTEM = 0x04;      // devices, sockets, dangling links
constexpr int16_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr int16_t ATTRIBUTE_ARCHIVE = 0x20;     // a regular file, or a link to one

struct HostDirectoryEntry {
    char name[HOST_NAME_BYTES];   // the whole host name, NUL-terminated
    int16_t attributes;           // ATTRIBUTE_* bits
};

// One listing of a directory, entry by entry in host order.
struct HostDirectorySearch {
    void* handle;                 // the host's open directory; nullptr when closed
    int16_t atDriveRoot;          // ".." is not returned at a drive's root
    HostDirectoryEntry entry;     // the entry the last call returned
};

// The first call replaces the default map.
void platformMapDrive(char letter, const std::string& hostRoot);
// Forgets the map and every drive's directory; the next use starts afresh.
void platformResetDrives();
int platformDriveCount();
// The current drive (1 = A:), 0 when no drive is mapped. At the first use, the
// drive whose root is the longest prefix of the working directory.
int platformCurrentDrive();
// 0 when the drive (1 = A:) exists and its current directory could be made
// the working directory (its root when the directory has gone); 1 otherwise.
int platformSelectDrive(int drive);
// The drive's current directory (0 = the current drive) as DOS shows it: no
// drive letter, no leading backslash, "" at the root.
std::string platformDriveDirectory(int drive);
// DOS change directory: 0 done, 1 refused (no such drive or directory, or
// above the drive's root). Changing the current drive's directory changes
// the working directory too.
int platformChangeDosDirectory(const char* dosPath);
// The host path a DOS path names; 1 when it names nothing (no such drive,
// above the drive's root, a "/" in a component).
int platformHostPath(const char* dosPath, std::string* hostPath);
// 1 when something of that name is there (a file the program cannot read, a
// link or a directory too), 0 when not.
int platformPathExists(const std::string& hostPath);
// Opens the current directory of the current drive: 0 with the search open,
// 1 when it cannot be read. Next: 0 with search->entry filled, 1 at the end.
int platformOpenDirectory(HostDirectorySearch* search);
int platformNextEntry(HostDirectorySearch* search);
void platformCloseDirectory(HostDirectorySearch* search);
