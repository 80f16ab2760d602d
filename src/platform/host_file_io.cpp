// Files opened for the readers and the writers, and the host's reason when
// that fails.
//
// Saves: a name that is, or leads through links to, a regular file (or to
// nothing yet) is saved through a new file made in the directory of the
// file the links end at, linked in over it only once the writer has
// finished: a save that fails or is killed leaves the old file as it was.
// The new file is unnamed (O_TMPFILE) where the file system allows it, so a
// killed save leaves nothing behind; elsewhere it has a random hidden name,
// so that leftovers of killed saves never block a later one. Anything else
// a name can be (a FIFO, a terminal, a device, an open file named through
// /proc) is written where it is.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

constexpr int MAX_LINKS = 40;          // as the kernel follows at most
constexpr int LINK_NAME_TRIES = 100;   // names tried for linking the finished file

char failure[128] = "";
// While a save writes to a pipe, SIGPIPE is held: a reader that goes away
// makes the save fail with EPIPE instead of ending the program.
sigset_t unheldMask;

int fail(int error) {
    std::snprintf(failure, sizeof failure, "%s", error != 0 ? std::strerror(error) : "");
    return 1;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory of path with every link resolved; "" when it has none.
std::string realDirectoryOf(const std::string& path) {
    char* real = realpath(directoryOf(path).c_str(), nullptr);
    std::string s = real != nullptr ? real : "";
    std::free(real);
    return s;
}

// The kernel's names of open files (/proc/PID/fd/N and what leads there,
// such as /dev/stdout) stand for the open file, not for a place in a
// directory.
bool inProc(const std::string& path) { return realDirectoryOf(path).rfind("/proc/", 0) == 0; }

// The descriptor of this process such a name stands for; -1 for another's.
int ownDescriptor(const std::string& path) {
    const std::string leaf = leafOf(path);
    if (realDirectoryOf(path) != "/proc/" + std::to_string(getpid()) + "/fd" || leaf.empty() ||
        leaf.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(leaf.c_str());
}

// The file the links from path end at; *direct set, with the name in
// *target, when it is an open file's. A dangling link ends at the name it
// holds.
int followLinks(const std::string& path, std::string* target, int* direct) {
    std::string p = path;
    for (int hops = 0; hops <= MAX_LINKS; hops++) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = p;
            return 0;
        }
        if (inProc(p)) {
            *target = p;
            *direct = 1;
            return 0;
        }
        char text[PATH_MAX];
        ssize_t n = readlink(p.c_str(), text, sizeof text - 1);
        if (n < 0) return fail(errno);
        std::string link(text, static_cast<size_t>(n));
        p = link[0] == '/' ? link : directoryOf(p) + "/" + link;
    }
    return fail(ELOOP);
}

mode_t creationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A new file in the directory: unnamed where the file system has them,
// else under a random hidden name; -1 when none can be made.
int newFileBeside(const std::string& target, std::string* named) {
    named->clear();
    std::string directory = directoryOf(target);
    // The finished file is linked in through /proc, so without it an
    // unnamed file could never be kept.
    int fd = access("/proc/self/fd", X_OK) == 0 ? open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creationMode()) : -1;
    if (fd >= 0) return fd;
    std::string name = directory + "/." + leafOf(target) + ".XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno), -1;
    fchmod(fd, creationMode());   // when refused, mkostemp's 0600 is the safe side
    *named = name;
    return fd;
}

// The old file's permission bits, owner and group for the new one; 1 when
// it cannot have them (another user's file), which then is written in place.
int takeOver(int fd, const struct stat& old) {
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) return 1;
    return fchmod(fd, old.st_mode & 07777) != 0;
}

void discard(HostSave* save, int fd) {
    close(fd);
    if (!save->temporary.empty()) unlink(save->temporary.c_str());
    save->temporary.clear();
}

sigset_t brokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    return pipe;
}

void holdBrokenPipes() {
    const sigset_t pipe = brokenPipe();
    sigprocmask(SIG_BLOCK, &pipe, &unheldMask);
}

// A SIGPIPE the save caused is taken, not delivered, before the old mask
// is back.
void releaseBrokenPipes() {
    const sigset_t pipe = brokenPipe();
    const timespec now = {0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {}
    sigprocmask(SIG_SETMASK, &unheldMask, nullptr);
}

int streamOn(int fd, HostSave* save) {
    if (fd < 0) return fail(errno);
    holdBrokenPipes();
    save->direct = 1;
    save->file = fdopen(fd, "wb");
    if (save->file != nullptr) return 0;
    fail(errno);
    close(fd);
    releaseBrokenPipes();
    return 1;
}

int openDirect(const std::string& path, int truncate, HostSave* save) {
    return streamOn(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0)), save);
}

// An open file named through /proc: this process's own is written through
// a copy of its descriptor, at its offset and with its flags (a shell's >>
// appends); another process's is opened and emptied as > would.
int openOpenFile(const std::string& name, HostSave* save) {
    int own = ownDescriptor(name);
    return own >= 0 ? streamOn(fcntl(own, F_DUPFD_CLOEXEC, 0), save) : openDirect(name, 1, save);
}

// A regular file there, or nothing yet: the new file beside it.
int openBeside(HostSave* save, const struct stat* old) {
    int fd = newFileBeside(save->target, &save->temporary);
    if (fd < 0) return 1;
    if (old != nullptr && takeOver(fd, *old) != 0) {
        discard(save, fd);
        return openDirect(save->target, 1, save);
    }
    save->file = fdopen(fd, "wb");
    if (save->file != nullptr) return 0;
    fail(errno);
    discard(save, fd);
    return 1;
}

// The finished unnamed file under a fresh hidden name, for the rename.
int linkUnnamed(HostSave* save) {
    int fd = fileno(save->file);
    std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
    std::string base = directoryOf(save->target) + "/." + leafOf(save->target) + ".";
    for (int n = 0; n < LINK_NAME_TRIES; n++) {
        std::string name = base + std::to_string(getpid()) + "-" + std::to_string(n);
        if (linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            save->temporary = name;
            return 0;
        }
        if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
}

}  // namespace

// O_NONBLOCK only for the open itself, which then returns at once for a FIFO
// with no writer; the type is checked on what was opened, not on the name,
// so nothing can be swapped in between.
std::FILE* platformOpenRegularFile(const char* path, int64_t* length) {
    failure[0] = '\0';
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno), nullptr;
    struct stat st;
    int flags = fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (fstat(fd, &st) != 0) fail(errno);
    else if (S_ISDIR(st.st_mode)) fail(EISDIR);
    else if (!S_ISREG(st.st_mode)) std::snprintf(failure, sizeof failure, "not a regular file");
    else if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || (file = fdopen(fd, "rb")) == nullptr) fail(errno);
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    *length = static_cast<int64_t>(st.st_size);
    return file;
}

int platformSpoolStandardInput(std::string* path) {
    int fd = memfd_create("standard input", MFD_CLOEXEC);
    if (fd < 0) return fail(errno);
    char piece[1 << 16];
    for (;;) {
        ssize_t got = read(0, piece, sizeof piece);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || write(fd, piece, static_cast<size_t>(got)) != got) {
            fail(errno);
            close(fd);
            return 1;
        }
    }
    *path = "/proc/self/fd/" + std::to_string(fd);
    return 0;
}

int platformBeginSave(const char* path, HostSave* save) {
    *save = HostSave{nullptr, 0, "", ""};
    failure[0] = '\0';
    int direct = 0;
    if (followLinks(path, &save->target, &direct) != 0) return SAVE_NOT_CREATED;
    if (direct) return openOpenFile(save->target, save) ? SAVE_NOT_CREATED : SAVE_STARTED;
    // Anything but a regular file is written where it is, never replaced.
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return openDirect(path, 0, save) ? SAVE_NOT_CREATED : SAVE_STARTED;
    if (lstat(save->target.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail(errno), SAVE_NOT_CREATED;
        return openBeside(save, nullptr) ? SAVE_NOT_CREATED : SAVE_STARTED;
    }
    // Read-only is the owner's write bit, whoever runs the program.
    if (faccessat(AT_FDCWD, save->target.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno), SAVE_REFUSED;
    if ((st.st_mode & S_IWUSR) == 0) return fail(EACCES), SAVE_REFUSED;
    return openBeside(save, &st) ? SAVE_NOT_CREATED : SAVE_STARTED;
}

int platformEndSave(HostSave* save, int whole) {
    int failed = !whole;
    if (failed && std::ferror(save->file)) fail(errno);
    if (!failed && std::fflush(save->file) != 0) failed = fail(errno);
    if (!failed && !save->direct && save->temporary.empty()) failed = linkUnnamed(save);
    if (std::fclose(save->file) != 0 && !failed) failed = fail(errno);
    save->file = nullptr;
    if (save->direct) releaseBrokenPipes();
    if (!failed && !save->temporary.empty() && std::rename(save->temporary.c_str(), save->target.c_str()) != 0)
        failed = fail(errno);
    if (failed && !save->temporary.empty()) unlink(save->temporary.c_str());
    return failed;
}

const char* platformFileFailure() { return failure; }
