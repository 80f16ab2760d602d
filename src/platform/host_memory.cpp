// Host services shared by both back ends: memory, clock, console, worker
// processes, directory.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/platform.h"

uint8_t* platformReserveMemory(uint64_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // Only advice: where the host has no huge pages the range works the same.
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(p);
}

void platformReleaseMemory(uint8_t* base, uint64_t bytes) {
    if (base != nullptr) munmap(base, bytes);
}

void platformConsoleWrite(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void platformErrorWrite(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

int platformErrorIsTerminal() { return isatty(2) ? 1 : 0; }

int platformStartWorker() {
    std::fflush(nullptr);   // nothing buffered is written twice
    pid_t id = fork();
    return id < 0 ? -1 : static_cast<int>(id);
}

void platformEndWorker(int status) {
    std::fflush(nullptr);
    _exit(status);
}

int platformWaitWorker(int* status) {
    int raw = 0;
    pid_t id;
    do id = waitpid(-1, &raw, 0);
    while (id < 0 && errno == EINTR);
    if (id < 0) return -1;
    *status = WIFSIGNALED(raw) ? -WTERMSIG(raw) : WEXITSTATUS(raw);
    return static_cast<int>(id);
}

std::string platformCurrentDirectory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

int platformChangeDirectory(const std::string& hostPath) {
    std::error_code ec;
    std::filesystem::current_path(hostPath, ec);
    return ec ? 1 : 0;
}

void platformReserveFileSpace(std::FILE* file, int64_t bytes) {
    // The size stays as written: a file written shorter has no tail of zeros.
    if (bytes > 0) fallocate(fileno(file), FALLOC_FL_KEEP_SIZE, 0, bytes);
}
