// A print server of the test's own: the system's cupsd binary run with a
// configuration, spool, logs and socket in a directory of the build tree,
// and one raw queue, the default destination, whose device is a directory:
// each job's bytes land there whole as job-N. No port is opened and no
// other server is touched; the server ends with the object.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class PrivateCups {
public:
    // accepting 0: the queue refuses every job.
    explicit PrivateCups(bool accepting = true);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // "" when the server runs; else why it could not be started.
    const std::string& failure() const { return why; }
    // The value of CUPS_SERVER that reaches it.
    const std::string& socket() const { return socketPath; }
    // Job n's bytes, waited for up to ms milliseconds; empty when none came.
    std::vector<uint8_t> job(int n, int ms = 20000) const;
    // 1 once some document is coming in (the server keeps it under a number
    // of eight hexadecimal digits in its spool until it is whole).
    bool receiving() const;
    // The jobs that came, by file name.
    std::vector<std::string> jobs() const;
    // Stops the server where it stands (it then answers nothing, though its
    // socket still takes connections), or lets it go on.
    void pause(bool stopped) const;

private:
    std::string dir, socketPath, jobDir, why;
    pid_t pid = -1;
    int writeConfiguration(bool accepting);
    int waitUntilListening();
};
