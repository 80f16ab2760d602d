/*
 * Runs a private cupsd for the lifetime of one object and hands back the bytes its queue prints.
 * The constructor lays out a directory, writes the configuration, spawns the server and polls its
 * socket; when a step fails it leaves the reason in why. Jobs then travel through the file system:
 * the backend script puts them in jobDir, where job() polls for them. A pid above 0 means there is
 * a child to signal and reap, which pause() and the destructor rely on.
 */
#include "private_cups.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CUPSD = "/usr/sbin/cupsd";
constexpr const char* CUPS_EXEC = "/usr/lib/cups/daemon/cups-exec";
constexpr int START_MS = 15000, STOP_MS = 5000;

// The queue's device: the spool file a raw job leaves is copied whole into
// the directory of the device URI, then named after the job. Run with no
// arguments (a search for devices), it offers none.
constexpr const char* BACKEND =
    "#!/bin/sh\n"
    "[ $# -ge 6 ] || exit 0\n"
    "dir=${DEVICE_URI#*:}\n"
    "cat \"$6\" > \"$dir/.job-$1\" && mv \"$dir/.job-$1\" \"$dir/job-$1\"\n";

constexpr const char* SERVER_CONF =
    "Browsing Off\n"
    "WebInterface No\n"
    "LogLevel warn\n"
    "DefaultAuthType None\n"
    "<Location />\nOrder deny,allow\nAllow all\n</Location>\n"
    "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int socketAccepts(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path that does not fit, so the constructor turns such paths away before this
    // is called.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    const int ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// cupsd refuses to run its programs as root by name; a server started by
// anyone else runs them as that user.
std::string ownUser() {
    if (geteuid() == 0) return "";
    const passwd* p = getpwuid(geteuid());
    const group* g = getgrgid(getegid());
    if (p == nullptr || g == nullptr) return "";
    return std::string("User ") + p->pw_name + "\nGroup " + g->gr_name + "\nSystemGroup " + g->gr_name + "\n";
}

}  // namespace

PrivateCups::PrivateCups(bool accepting) {
    // Process id and counter together keep apart the servers of parallel test programs and of
    // several objects in one program.
    static int started = 0;
    dir = (fs::path(VELK_BINARY_DIR) / "cups" / (std::to_string(getpid()) + "-" + std::to_string(++started))).string();
    socketPath = dir + "/sock";
    jobDir = dir + "/jobs";
    if (access(CUPSD, X_OK) != 0 || access(CUPS_EXEC, X_OK) != 0) {
        why = "cupsd is not installed (the cups-daemon package)";
        return;
    }
    // The >= keeps room for the closing zero: with a sun_path of 108 bytes, as on Linux, 107
    // characters are the longest path accepted.
    if (socketPath.size() >= sizeof(sockaddr_un::sun_path)) {
        why = "the build directory's path is too long for a socket: " + socketPath;
        return;
    }
    if (writeConfiguration(accepting) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = dir + "/log/stdout";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added, so stderr joins the log after stdout has been opened on it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string server = dir + "/cupsd.conf", files = dir + "/cups-files.conf";
    // -f keeps cupsd in the foreground: the spawned pid is then the server itself, which waitpid
    // and kill need.
    char* argv[] = {const_cast<char*>(CUPSD), const_cast<char*>("-f"), const_cast<char*>("-c"),
                    const_cast<char*>(server.c_str()), const_cast<char*>("-s"), const_cast<char*>(files.c_str()),
                    nullptr};
    if (posix_spawn(&pid, CUPSD, &actions, nullptr, argv, environ) != 0) {
        pid = -1;
        why = "cupsd could not be started";
    }
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0 && waitUntilListening() != 0) why = "cupsd did not start: " + readText(log);
}

int PrivateCups::writeConfiguration(bool accepting) {
    std::error_code ec;
    // A process id can come round again, so a directory left by an earlier run is cleared first.
    fs::remove_all(dir, ec);
    for (const char* sub : {"spool/temp", "log", "cache", "state", "bin/backend", "bin/daemon", "jobs"})
        fs::create_directories(dir + "/" + sub, ec);
    fs::create_symlink(CUPS_EXEC, dir + "/bin/daemon/cups-exec", ec);
    const std::string backend = dir + "/bin/backend/velkjobs";
    // The unnamed stream closes at the end of the statement, so the script is written out before
    // its mode is set.
    std::ofstream(backend) << BACKEND;
    // Owner only: cupsd then runs it as itself, whoever that is.
    chmod(backend.c_str(), 0700);
    std::ofstream(dir + "/cupsd.conf") << "Listen " << socketPath << "\n" << SERVER_CONF;
    std::ofstream(dir + "/cups-files.conf")
        << ownUser() << "FileDevice Yes\nServerRoot " << dir << "\nServerBin " << dir << "/bin\nStateDir " << dir
        << "/state\nCacheDir " << dir << "/cache\nRequestRoot " << dir << "/spool\nTempDir " << dir
        << "/spool/temp\nAccessLog " << dir << "/log/access_log\nErrorLog " << dir << "/log/error_log\nPageLog "
        << dir << "/log/page_log\n";
    // The URI's scheme, velkjobs, selects the backend of that file name, and the script takes what
    // follows the first colon as its target directory.
    std::ofstream(dir + "/printers.conf") << "<DefaultPrinter velk>\nInfo a raw queue of the tests\nDeviceURI velkjobs:"
                                          << jobDir << "\nState Idle\nAccepting " << (accepting ? "Yes" : "No")
                                          << "\nShared No\n</DefaultPrinter>\n";
    if (ec) why = "cannot lay out " + dir + ": " + ec.message();
    return ec ? 1 : 0;
}

int PrivateCups::waitUntilListening() {
    for (int waited = 0; waited < START_MS; waited += 20) {
        if (socketAccepts(socketPath)) return 0;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // waitpid has reaped the child here, so its number may be reused; -1 keeps the
            // destructor from signalling a stranger.
            pid = -1;
            return 1;
        }
        sleepMs(20);
    }
    return 1;
}

bool PrivateCups::receiving() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir + "/spool", ec))
        if (e.path().filename().string().size() == 8 && e.is_regular_file(ec) && e.file_size(ec) > 0) return true;
    return false;
}

void PrivateCups::pause(bool stopped) const {
    if (pid > 0) kill(pid, stopped ? SIGSTOP : SIGCONT);
}

PrivateCups::~PrivateCups() {
    if (pid <= 0) return;
    // A server held by pause(true) would leave SIGTERM pending, so it is woken first.
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < STOP_MS; waited += 20) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        sleepMs(20);
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait can do without a time limit; it leaves no zombie
    // behind.
    waitpid(pid, &status, 0);
}

std::vector<uint8_t> PrivateCups::job(int n, int ms) const {
    const std::string path = jobDir + "/job-" + std::to_string(n);
    // The <= gives one look even with ms 0. The backend renames a finished copy into place, so a
    // file found here is whole.
    for (int waited = 0; waited <= ms; waited += 20) {
        if (access(path.c_str(), R_OK) == 0) return readFile(path);
        sleepMs(20);
    }
    return {};
}

std::vector<std::string> PrivateCups::jobs() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(jobDir, ec)) names.push_back(e.path().filename().string());
    // The order is that of text: job-10 comes before job-2.
    std::sort(names.begin(), names.end());
    return names;
}
