// Drives and directories on the host: DOS drive letters mapped onto host
// directories, a current directory per drive, and directory listings with
// the attribute bits DOS would have reported for each entry.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {
namespace fs = std::filesystem;

// The directory is kept as components, so that ".." is a pop_back and the same list can be joined
// with '/' for the host or '\\' for DOS.
struct Drive {
    std::string root;                     // canonical host directory; "" when unmapped
    std::vector<std::string> directory;   // the current directory, components below root
};

// Index 0 is A:. Changed only together with the flags below, which say how far the table can be
// relied on.
Drive drives[MAX_DRIVES];
bool mapped = false;        // a map is in place, the default or a given one
bool givenMap = false;      // platformMapDrive has replaced the default
bool started = false;       // the current drive has been found
int current = 0;            // 0-based
std::string lastWorkingDirectory;   // as this layer last left or saw it

// Links are resolved so that a root can be compared as text with the working directory. The part
// of the path that does not exist yet is kept as given. Trailing slashes go, except that "/"
// stays.
std::string canonicalRoot(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    std::string s = (ec ? absolute : canonical).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Leaves mapped and givenMap alone; the callers set them to say what comes next.
void forgetDrives() {
    for (auto& d : drives) {
        d.root.clear();
        d.directory.clear();
    }
    started = false;
    current = 0;
}

// The default map is A: for the host's root and B: for HOME when that is a directory. It is built
// on first use, unless platformMapDrive has set mapped before.
void ensureMap() {
    if (mapped) return;
    mapped = true;
    drives[0].root.assign(1, '/');   // not = "/": g++ 12 warns falsely on that
    const char* home = std::getenv("HOME");
    std::error_code ec;
    if (home != nullptr && *home != '\0' && fs::is_directory(home, ec)) drives[1].root = canonicalRoot(home);
}

// Counts up to the first unmapped letter. With A: and C: mapped but not B:, the count is 1 and C:
// cannot be selected.
int driveCount() {
    ensureMap();
    int n = 0;
    while (n < MAX_DRIVES && !drives[n].root.empty()) n++;
    return n;
}

std::string workingDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

// The components of path below root; false when root is not a prefix of it.
bool below(const std::string& path, const std::string& root, std::vector<std::string>* parts) {
    size_t start = 0;
    // "/" is handled apart because it already ends in the separator that the other roots need
    // behind them.
    if (root == "/") {
        if (path.empty() || path[0] != '/') return false;
        start = 1;
    } else if (path.compare(0, root.size(), root) == 0 &&
               (path.size() == root.size() || path[root.size()] == '/')) {
        // The character behind the root must be a '/' or the end, so /home/ann2 is not below
        // /home/ann. When path equals root, start lies past the end and the loop gives no
        // components.
        start = root.size() + 1;
    } else {
        return false;
    }
    parts->clear();
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts->push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// Keeps the current drive in step with the working directory, which others
// may change (shut-down goes back to the start directory): when it is not
// where this layer left it, the drive whose root is its longest prefix
// becomes current.
void followWorkingDirectory() {
    int n = driveCount();
    std::string cwd = workingDirectory();
    // While the directory is where this layer left it, the chosen drive stands, even if another
    // root is a longer prefix. Otherwise A: selected in a directory that B: also covers would turn
    // into B:.
    if (started && cwd == lastWorkingDirectory) return;
    lastWorkingDirectory = cwd;
    int best = -1;
    std::vector<std::string> bestParts;
    for (int d = 0; d < n; d++) {
        std::vector<std::string> parts;
        if (!below(cwd, drives[d].root, &parts)) continue;
        // With A: as / and B: as /home/ann, the directory /home/ann/x gives B: with the component
        // x. Of two equal roots the lower letter wins.
        if (best < 0 || drives[d].root.size() > drives[best].root.size()) {
            best = d;
            bestParts = parts;
        }
    }
    if (best >= 0) {
        current = best;
        drives[best].directory = bestParts;
    } else if (!started) {
        current = 0;
    }
    // When no root covers the directory, a drive found earlier stays current; the first time it is
    // A:.
    started = true;
}

std::string hostJoin(const std::string& root, const std::vector<std::string>& parts) {
    std::string s = root;
    for (const auto& p : parts) {
        // A root of "/" already ends in a slash, so the result is "/a" and not "//a".
        if (s.empty() || s.back() != '/') s += '/';
        s += p;
    }
    return s;
}

// A DOS path as a drive (0-based) and the components below its root.
int resolveDosPath(const char* dosPath, int* drive, std::vector<std::string>* parts) {
    // Has to come first: current and the stored directories may be out of date until then.
    followWorkingDirectory();
    int d = current;
    const char* p = dosPath;
    if (p[0] != '\0' && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        d = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
        p += 2;
    }
    // Refuses letters without a mapped drive before they are used as an index.
    if (d < 0 || d >= driveCount()) return 1;
    if (*p == '\\')
        parts->clear();
    else
        *parts = drives[d].directory;
    // Starts from the root after a leading backslash, otherwise from the drive's own directory:
    // with GAMES\OLD current, "..\NEW" gives GAMES, NEW. On failure *parts may already be changed,
    // so callers have to drop it.
    while (*p != '\0') {
        while (*p == '\\') p++;
        const char* end = p;
        while (*end != '\0' && *end != '\\') end++;
        std::string part(p, end);
        p = end;
        while (!part.empty() && part.back() == ' ') part.pop_back();   // name-table padding
        // An empty part comes from a trailing backslash or from blanks alone.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above the drive's root is an error, not a stay at the root. The ".." works on
            // the names alone and follows no links.
            if (parts->empty()) return 1;
            parts->pop_back();
            continue;
        }
        // A '/' is a separator on the host, so one DOS name could otherwise stand for several
        // directories.
        if (part.find('/') != std::string::npos) return 1;
        parts->push_back(part);
    }
    *drive = d;
    return 0;
}

int16_t attributesOf(int directoryFd, const char* name) {
    struct stat st;
    // Without AT_SYMLINK_NOFOLLOW a link is reported as what it leads to.
    if (fstatat(directoryFd, name, &st, 0) != 0) return ATTRIBUTE_SYSTEM;   // a dangling link
    bool dotted = name[0] == '.';
    if (S_ISREG(st.st_mode)) {
        int16_t a = ATTRIBUTE_ARCHIVE;
        if ((st.st_mode & S_IWUSR) == 0) a |= ATTRIBUTE_READ_ONLY;
        if (dotted) a |= ATTRIBUTE_HIDDEN;
        return a;
    }
    if (S_ISDIR(st.st_mode)) {
        // "." and ".." begin with a dot but are not hidden files.
        bool dots = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
        return static_cast<int16_t>(ATTRIBUTE_DIRECTORY | (dotted && !dots ? ATTRIBUTE_HIDDEN : 0));
    }
    return ATTRIBUTE_SYSTEM;
}
}  // namespace

// The first call drops the default map, and later calls add to the given one. An empty hostRoot
// unmaps the letter.
void platformMapDrive(char letter, const std::string& hostRoot) {
    if (!givenMap) {
        forgetDrives();
        givenMap = true;
        mapped = true;
    }
    int d = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (d < 0 || d >= MAX_DRIVES) return;
    drives[d].root = hostRoot.empty() ? std::string() : canonicalRoot(hostRoot);
    drives[d].directory.clear();
    // Makes the next followWorkingDirectory look for the current drive again, since the new root
    // may fit better.
    started = false;
}

void platformResetDrives() {
    forgetDrives();
    mapped = false;
    givenMap = false;
}

int platformDriveCount() { return driveCount(); }

// Counts from 1 for A:; 0 means that no drive is mapped.
int platformCurrentDrive() {
    followWorkingDirectory();
    return driveCount() == 0 ? 0 : current + 1;
}

int platformSelectDrive(int drive) {
    followWorkingDirectory();
    int d = drive - 1;
    if (d < 0 || d >= driveCount()) return 1;
    if (chdir(hostJoin(drives[d].root, drives[d].directory).c_str()) != 0) {
        // The remembered directory may have been removed meanwhile; the drive's root is tried
        // instead. The current drive changes only if one of the two can be entered.
        drives[d].directory.clear();
        if (chdir(drives[d].root.c_str()) != 0) return 1;
    }
    current = d;
    // Without this the next followWorkingDirectory would take the move for someone else's and pick
    // the drive anew by its root.
    lastWorkingDirectory = workingDirectory();
    return 0;
}

// Drive 0 means the current one. The result has no letter and no leading backslash; it is empty at
// the root and also for a drive that does not exist.
std::string platformDriveDirectory(int drive) {
    followWorkingDirectory();
    int d = drive == 0 ? current : drive - 1;
    if (d < 0 || d >= driveCount()) return std::string();
    std::string s;
    for (const auto& p : drives[d].directory) {
        if (!s.empty()) s += '\\';
        s += p;
    }
    return s;
}

int platformChangeDosDirectory(const char* dosPath) {
    int d = 0;
    std::vector<std::string> parts;
    if (resolveDosPath(dosPath, &d, &parts) != 0) return 1;
    std::string host = hostJoin(drives[d].root, parts);
    struct stat st;
    // Checked here because for another drive no chdir follows that would show the failure.
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(host.c_str(), X_OK) != 0) return 1;
    // As in DOS, each drive has its own directory: for another drive it is just remembered, and
    // platformSelectDrive goes there later.
    if (d == current) {
        if (chdir(host.c_str()) != 0) return 1;
        lastWorkingDirectory = workingDirectory();
    }
    drives[d].directory = parts;
    return 0;
}

// Does not ask whether the path exists, so it also serves for files still to be made. *hostPath is
// left alone on failure.
int platformHostPath(const char* dosPath, std::string* hostPath) {
    int d = 0;
    std::vector<std::string> parts;
    if (resolveDosPath(dosPath, &d, &parts) != 0) return 1;
    *hostPath = hostJoin(drives[d].root, parts);
    return 0;
}

int platformPathExists(const std::string& hostPath) {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing.
    return lstat(hostPath.c_str(), &st) == 0 ? 1 : 0;
}

int platformOpenDirectory(HostDirectorySearch* search) {
    // Set before anything can fail, so that platformNextEntry and platformCloseDirectory do
    // nothing after a failed open. A search still open has to be closed first, as its handle is
    // overwritten here.
    search->handle = nullptr;
    search->atDriveRoot = 0;
    search->entry.name[0] = '\0';
    search->entry.attributes = 0;
    followWorkingDirectory();
    if (driveCount() == 0) return 1;
    const Drive& d = drives[current];
    DIR* dir = opendir(hostJoin(d.root, d.directory).c_str());
    if (dir == nullptr) return 1;
    search->handle = dir;
    search->atDriveRoot = d.directory.empty() ? 1 : 0;
    return 0;
}

int platformNextEntry(HostDirectorySearch* search) {
    if (search->handle == nullptr) return 1;
    DIR* dir = static_cast<DIR*>(search->handle);
    for (;;) {
        const dirent* e = readdir(dir);
        if (e == nullptr) {
            // Closing here clears the handle, so further calls return 1 again and a later close by
            // the caller does no harm.
            platformCloseDirectory(search);
            return 1;
        }
        // The host directory above a drive's root is not part of the drive.
        if (search->atDriveRoot && std::strcmp(e->d_name, "..") == 0) continue;
        size_t length = std::strlen(e->d_name);
        // A name that does not fit with its terminating zero is left out, not cut short, since a
        // cut name would not open the file.
        if (length >= sizeof search->entry.name) continue;
        std::memcpy(search->entry.name, e->d_name, length + 1);
        search->entry.attributes = attributesOf(dirfd(dir), e->d_name);
        return 0;
    }
}

void platformCloseDirectory(HostDirectorySearch* search) {
    if (search->handle != nullptr) closedir(static_cast<DIR*>(search->handle));
    search->handle = nullptr;
}
