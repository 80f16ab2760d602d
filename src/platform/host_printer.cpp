// The printer's byte stream on the host (platform.h): a device or file
// written without blocking, a raw job of the print spooler (libcups, opened
// on the first print that needs it), or a new file in the current directory. A destination that takes nothing is
// waited on through the caller's PrinterWait, so the program stays live.
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

struct PrinterSetting {
    std::string path;
    int replace;
};
PrinterSetting setting{"", 0};

constexpr int POLL_MS = 10;
constexpr double SPOOLER_POLL_SECONDS = 0.01;
constexpr int CONNECT_MS = 5000;
constexpr double CANCEL_SECONDS = 1.0;
constexpr int NEW_FILE_TRIES = 999;

// The spooler's functions, found in libcups when a print first goes to it:
// linked in, the library and what it brings (TLS, Kerberos, D-Bus) would
// cost every start of every program a few milliseconds.
struct SpoolerLibrary {
    decltype(&::cupsCancelJob2) cupsCancelJob2;
    decltype(&::cupsCreateJob) cupsCreateJob;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsGetDest) cupsGetDest;
    decltype(&::cupsGetDests2) cupsGetDests2;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsSendRequest) cupsSendRequest;
    decltype(&::cupsServer) cupsServer;
    decltype(&::cupsUser) cupsUser;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::httpAssembleURIf) httpAssembleURIf;
    decltype(&::httpClose) httpClose;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::ippAddBoolean) ippAddBoolean;
    decltype(&::ippAddInteger) ippAddInteger;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippDelete) ippDelete;
    decltype(&::ippLength) ippLength;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippPort) ippPort;
};
SpoolerLibrary cups;

struct SpoolerSymbol {
    const char* name;
    void** slot;
};
const SpoolerSymbol SPOOLER_SYMBOLS[] = {
    {"cupsCancelJob2", reinterpret_cast<void**>(&cups.cupsCancelJob2)},
    {"cupsCreateJob", reinterpret_cast<void**>(&cups.cupsCreateJob)},
    {"cupsEncryption", reinterpret_cast<void**>(&cups.cupsEncryption)},
    {"cupsFinishDocument", reinterpret_cast<void**>(&cups.cupsFinishDocument)},
    {"cupsFreeDests", reinterpret_cast<void**>(&cups.cupsFreeDests)},
    {"cupsGetDest", reinterpret_cast<void**>(&cups.cupsGetDest)},
    {"cupsGetDests2", reinterpret_cast<void**>(&cups.cupsGetDests2)},
    {"cupsLastErrorString", reinterpret_cast<void**>(&cups.cupsLastErrorString)},
    {"cupsSendRequest", reinterpret_cast<void**>(&cups.cupsSendRequest)},
    {"cupsServer", reinterpret_cast<void**>(&cups.cupsServer)},
    {"cupsUser", reinterpret_cast<void**>(&cups.cupsUser)},
    {"cupsWriteRequestData", reinterpret_cast<void**>(&cups.cupsWriteRequestData)},
    {"httpAssembleURIf", reinterpret_cast<void**>(&cups.httpAssembleURIf)},
    {"httpClose", reinterpret_cast<void**>(&cups.httpClose)},
    {"httpConnect2", reinterpret_cast<void**>(&cups.httpConnect2)},
    {"httpSetTimeout", reinterpret_cast<void**>(&cups.httpSetTimeout)},
    {"ippAddBoolean", reinterpret_cast<void**>(&cups.ippAddBoolean)},
    {"ippAddInteger", reinterpret_cast<void**>(&cups.ippAddInteger)},
    {"ippAddString", reinterpret_cast<void**>(&cups.ippAddString)},
    {"ippDelete", reinterpret_cast<void**>(&cups.ippDelete)},
    {"ippLength", reinterpret_cast<void**>(&cups.ippLength)},
    {"ippNewRequest", reinterpret_cast<void**>(&cups.ippNewRequest)},
    {"ippPort", reinterpret_cast<void**>(&cups.ippPort)},
};

// 1 once libcups and every function above were found; a host without it has
// no spooler, as a host without a server has none.
int spoolerLibraryLoaded() {
    static int state = 0;   // 0 not tried, 1 loaded, -1 not there
    if (state != 0) return state == 1;
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    state = library != nullptr ? 1 : -1;
    for (const SpoolerSymbol& s : SPOOLER_SYMBOLS)
        if (state == 1 && (*s.slot = dlsym(library, s.name)) == nullptr) state = -1;
    return state == 1;
}

// What the spooler's connection calls while it waits on the server.
struct SpoolerWait {
    PrinterWait wait;
    int gaveUp;
};
SpoolerWait spoolerWait{nullptr, 0};

// Once given up, for good: libcups retries a request that timed out.
int keepWaiting(http_t*, void* data) {
    auto* w = static_cast<SpoolerWait*>(data);
    if (w->gaveUp) return 0;
    if (w->wait == nullptr || w->wait()) return 1;
    w->gaveUp = 1;
    return 0;
}

int stopWaiting(http_t*, void*) { return 0; }

int failed(PrinterOutput* out, const char* reason) {
    std::snprintf(out->reason, sizeof out->reason, "%s", reason);
    return PRINTER_FAILED;
}

int spoolerFailed(PrinterOutput* out) {
    if (spoolerWait.gaveUp) return PRINTER_GIVEN_UP;
    return failed(out, cups.cupsLastErrorString());
}

// A device's bytes go out in pieces without blocking: a pipe's reader gone
// must be a failed write, not the end of the program.
int openDevice(PrinterOutput* out) {
    std::signal(SIGPIPE, SIG_IGN);
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_CREAT | (setting.replace ? O_TRUNC : O_APPEND);
    out->kind = PRINTER_DEVICE;
    std::snprintf(out->name, sizeof out->name, "%s", setting.path.c_str());
    out->fd = open(setting.path.c_str(), flags, 0644);
    return out->fd < 0 ? failed(out, std::strerror(errno)) : PRINTER_OK;
}

// print001.prn, print002.prn, ...: the first name nothing has; an existing
// file is never opened.
int openNewFile(PrinterOutput* out) {
    out->kind = PRINTER_NEW_FILE;
    for (int n = 1; n <= NEW_FILE_TRIES; n++) {
        std::snprintf(out->name, sizeof out->name, "print%03d.prn", n);
        out->fd = open(out->name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out->fd >= 0) return PRINTER_OK;
        if (errno != EEXIST) return failed(out, std::strerror(errno));
    }
    return failed(out, "every name from print001.prn to print999.prn is taken");
}

// The default destination's name; 0 when the server names none.
int defaultDestination(http_t* http, char* name) {
    cups_dest_t* dests = nullptr;
    const int count = cups.cupsGetDests2(http, &dests);
    const cups_dest_t* chosen = cups.cupsGetDest(nullptr, nullptr, count, dests);
    if (chosen != nullptr) std::snprintf(name, PRINTER_NAME_BYTES, "%s", chosen->name);
    cups.cupsFreeDests(count, dests);
    return chosen != nullptr;
}

// The job's one document, raw, announced with its length: a connection that
// ends short of it (a print given up) leaves the server a document that is
// not whole, which it never prints.
int startDocument(PrinterOutput* out, http_t* http, int64_t length) {
    char uri[HTTP_MAX_URI], resource[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(), "/printers/%s", out->name);
    std::snprintf(resource, sizeof resource, "/printers/%s", out->name);
    ipp_t* request = cups.ippNewRequest(IPP_OP_SEND_DOCUMENT);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", out->job);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, "image");
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
    cups.ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    // The body's length: the request's attributes, then the document.
    const size_t body = cups.ippLength(request) + static_cast<size_t>(length);
    const http_status_t status = cups.cupsSendRequest(http, request, resource, body);
    cups.ippDelete(request);
    return status == HTTP_STATUS_CONTINUE ? PRINTER_OK : spoolerFailed(out);
}

// One raw job on the default destination, its document open for the bytes;
// with no server or no default destination, a new file instead.
int openSpooler(PrinterOutput* out, int64_t length) {
    if (!spoolerLibraryLoaded()) return openNewFile(out);
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1, CONNECT_MS, nullptr);
    if (http == nullptr) return openNewFile(out);
    cups.httpSetTimeout(http, SPOOLER_POLL_SECONDS, keepWaiting, &spoolerWait);
    out->kind = PRINTER_SPOOLER;
    out->connection = http;
    if (!defaultDestination(http, out->name)) {
        if (spoolerWait.gaveUp) return PRINTER_GIVEN_UP;
        cups.httpClose(http);
        out->connection = nullptr;
        return openNewFile(out);
    }
    out->job = cups.cupsCreateJob(http, out->name, "VELK image", 0, nullptr);
    if (out->job == 0) return spoolerFailed(out);
    return startDocument(out, http, length);
}

int writeDevice(PrinterOutput* out, const uint8_t* bytes, int32_t count, PrinterWait wait) {
    while (count > 0) {
        const ssize_t n = write(out->fd, bytes, static_cast<size_t>(count));
        if (n > 0) {
            bytes += n;
            count -= static_cast<int32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return failed(out, std::strerror(errno));
        pollfd ready{out->fd, POLLOUT, 0};
        if (poll(&ready, 1, POLL_MS) == 0 && !wait()) return PRINTER_GIVEN_UP;
    }
    return PRINTER_OK;
}

// A job given up is cancelled on a connection of its own, for the first one
// may stand in the middle of the document; a server that does not answer
// soon is left to drop the job itself.
void cancelJob(const PrinterOutput* out) {
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1, CONNECT_MS, nullptr);
    if (http == nullptr) return;
    cups.httpSetTimeout(http, CANCEL_SECONDS, stopWaiting, nullptr);
    cups.cupsCancelJob2(http, out->name, out->job, 0);
    cups.httpClose(http);
}

int closeSpooler(PrinterOutput* out, int complete) {
    auto* http = static_cast<http_t*>(out->connection);
    int status = PRINTER_OK;
    if (complete && cups.cupsFinishDocument(http, out->name) > IPP_STATUS_OK_CONFLICTING) status = spoolerFailed(out);
    cups.httpClose(http);
    out->connection = nullptr;
    if ((!complete || status != PRINTER_OK) && out->job != 0) cancelJob(out);
    return status;
}

}  // namespace

void platformSetPrinter(const std::string& path, int replace) { setting = PrinterSetting{path, replace}; }

std::string platformPrinterPath() { return setting.path; }

int platformOpenPrinter(PrinterOutput* out, int64_t length, PrinterWait wait) {
    *out = PrinterOutput{PRINTER_DEVICE, -1, nullptr, 0, "", ""};
    spoolerWait = SpoolerWait{wait, 0};
    return setting.path.empty() ? openSpooler(out, length) : openDevice(out);
}

int platformPrinterWrite(PrinterOutput* out, const uint8_t* bytes, int32_t count, PrinterWait wait) {
    spoolerWait.wait = wait;
    if (out->kind != PRINTER_SPOOLER) return writeDevice(out, bytes, count, wait);
    // A write the user gave up on may still be reported as taken.
    if (cups.cupsWriteRequestData(static_cast<http_t*>(out->connection), reinterpret_cast<const char*>(bytes),
                             static_cast<size_t>(count)) != HTTP_STATUS_CONTINUE || spoolerWait.gaveUp)
        return spoolerFailed(out);
    return PRINTER_OK;
}

int platformClosePrinter(PrinterOutput* out, int complete, PrinterWait wait) {
    spoolerWait.wait = wait;
    if (out->connection != nullptr) return closeSpooler(out, complete && !spoolerWait.gaveUp);
    if (out->fd < 0) return PRINTER_OK;
    const int closed = close(out->fd);
    out->fd = -1;
    return complete && closed != 0 ? failed(out, std::strerror(errno)) : PRINTER_OK;
}
