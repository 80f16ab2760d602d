// Running the real program on a virtual X display: processes, a server of
// our own, and the commands that talk to it.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>

bool pathExists(const std::string& path);
// What a shell command printed on standard output.
std::string commandOutput(const std::string& command);
// Starts argv with its output in log, DISPLAY set when display is not empty,
// and, when cwd is not empty, in cwd with HOME there too.
pid_t spawnProcess(const char* const argv[], const std::string& log, const std::string& display,
                   const std::string& cwd = "");
// Exit status, or -1 when it had not ended within the time.
int waitForProcess(pid_t pid, std::chrono::milliseconds limit);
void stopProcess(pid_t pid, int signal);

// An Xvfb of 1600 x 1200 on the first free display number from base; its
// name (":N") and *server, or "" when none could be started.
std::string startVirtualDisplay(int base, const std::string& log, pid_t* server);
