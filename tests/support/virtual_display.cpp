/*
 * Runs child processes for the tests and gives them an X server to draw on. startVirtualDisplay
 * launches Xvfb through spawnProcess and returns a display name, which can be passed to
 * spawnProcess for the program under test; the server's pid is for stopProcess. Waiting is done by
 * polling, so a hung child costs a bounded time.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

bool pathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p) != nullptr) text += buffer;
        pclose(p);
    }
    return text;
}

pid_t spawnProcess(const char* const argv[], const std::string& log, const std::string& display,
                   const std::string& cwd) {
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before the chdir below, so a relative log path is taken from the parent's
        // directory.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        if (!cwd.empty() && (chdir(cwd.c_str()) != 0 || setenv("HOME", cwd.c_str(), 1) != 0)) _exit(126);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);   // the host's display libraries keep theirs
        execvp(argv[0], const_cast<char* const*>(argv));
        // _exit keeps the child from running the parent's exit handlers or flushing its copied
        // buffers. 127 marks a failed exec, 126 a failed change of directory.
        _exit(127);
    }
    return pid;
}

int waitForProcess(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

void stopProcess(pid_t pid, int signal) {
    // kill with 0 or -1 would signal a whole group of processes, and -1 is what
    // startVirtualDisplay leaves in *server on failure.
    if (pid <= 0) return;
    kill(pid, signal);
    waitForProcess(pid, 5000ms);
}

std::string startVirtualDisplay(int base, const std::string& log, pid_t* server) {
    *server = -1;
    // The process id spreads out programs running together: base 100 and pid 1234 start at 134.
    for (int n = base + getpid() % 300, tries = 0; tries < 20; n++, tries++) {
        std::string number = std::to_string(n);
        if (pathExists("/tmp/.X11-unix/X" + number) || pathExists("/tmp/.X" + number + "-lock")) continue;
        std::string name = ":" + number;
        const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", nullptr};
        pid_t pid = spawnProcess(argv, log, "");
        for (int i = 0; i < 50 && !pathExists("/tmp/.X11-unix/X" + number); i++) std::this_thread::sleep_for(100ms);
        // The socket alone could belong to another server that took the number; a result of 0
        // shows that ours is still running.
        if (pathExists("/tmp/.X11-unix/X" + number) && waitpid(pid, nullptr, WNOHANG) == 0) {
            *server = pid;
            return name;
        }
        stopProcess(pid, SIGTERM);
    }
    return "";
}
