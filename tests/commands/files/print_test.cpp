// FILE -> Print: the dialog, the stream at each kind of destination (a file
// or device, the spooler's raw job on a print server of the test's own, the
// new file without a spooler), a printer that stops taking bytes, failures,
// and the preview. The streams are checked byte for byte against the plain
// loop of print_reference.h from the generator's first value, as a fresh
// process draws them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "commands/files/file_commands.h"
#include "file_fixture.h"
#include "message_box.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "print_reference.h"
#include "private_cups.h"
#include "test_support.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The dialog's buttons on the screen, and where their labels are drawn.
constexpr const char* CLICK_PRINT = "click 240 250\n";
constexpr const char* CLICK_CANCEL = "click 400 250\n";
constexpr const char* CLICK_PREVIEW = "click 320 250\n";
constexpr int LABEL_BASELINE = 258;

constexpr int WIDTH = 640, LINES = 480;
constexpr const char* NO_PRINTER = "ERROR... the image could not be sent to the printer.";

Bytes testBand() { return noiseBytes(size_t{WIDTH} * LINES, 11); }

// The stream of the first print of a run, and of the one after it.
Bytes firstStream(const Bytes& band, Bytes* second = nullptr) {
    std::srand(1);
    Bytes first = referencePrintStream(WIDTH, LINES, band);
    if (second != nullptr) *second = referencePrintStream(WIDTH, LINES, band);
    return first;
}

}  // namespace

class PrintCommandTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        dir = makeTestDirectory("print");
    }
    std::string dir;
};

TEST_F(PrintCommandTest, WithoutAnImageWindowNothingIsAsked) {
    const std::string said = saidFile();
    script(answerMessage(said));
    EXPECT_EQ(printCommand(), 1);
    EXPECT_TRUE(messageBoxShows(said, "ERROR... no image to print."));
    EXPECT_EQ(headlessPendingSteps(), 0u);
}

// PRINT and CANCEL where they have always stood, PREVIEW between them;
// CANCEL sends nothing.
TEST_F(PrintCommandTest, DialogShowsItsButtonsAndCancelSendsNothing) {
    const Bytes band = testBand();
    openGrey(WIDTH, LINES, 1, band);
    platformSetPrinter(dir + "/printer", 0);
    script("wait 1\nscreen " + dir + "/dialog.scr\n" + CLICK_CANCEL);
    EXPECT_EQ(printCommand(), 0);
    const ScreenDump s = readScreen(dir + "/dialog.scr");
    EXPECT_EQ(textAt(s, 220, LABEL_BASELINE, 5), "PRINT");
    EXPECT_EQ(textAt(s, 376, LABEL_BASELINE, 6), "CANCEL");
    EXPECT_EQ(textAt(s, 292, LABEL_BASELINE, 7), "PREVIEW");
    EXPECT_EQ(textAt(s, 145, 225, 44), "Set printer to top of page and put it online");
    EXPECT_FALSE(fs::exists(dir + "/printer"));
}

// A printer file takes each print after the last, and each print goes on
// with the generator's sequence.
TEST_F(PrintCommandTest, PrintsAddToTheNamedFile) {
    const Bytes band = testBand();
    Bytes second;
    Bytes expected = firstStream(band, &second);
    expected.insert(expected.end(), second.begin(), second.end());
    openGrey(WIDTH, LINES, 1, band);
    platformSetPrinter(dir + "/printer", 0);
    std::srand(1);
    script(CLICK_PRINT);
    EXPECT_EQ(printCommand(), 0);
    script(CLICK_PRINT);
    EXPECT_EQ(printCommand(), 0);
    EXPECT_TRUE(readFile(dir + "/printer") == expected);
    EXPECT_EQ(headlessPendingSteps(), 0u);
}

TEST_F(PrintCommandTest, AWriteErrorIsNoPrintDone) {
    openGrey(WIDTH, LINES, 1, testBand());
    for (const std::string& printer : {std::string("/dev/full"), dir + "/no/such/directory/printer"}) {
        SCOPED_TRACE(printer);
        platformSetPrinter(printer, 0);
        const std::string said = saidFile();
        script(CLICK_PRINT + answerMessage(said));
        EXPECT_EQ(printCommand(), 1);
        EXPECT_TRUE(messageBoxShows(said, NO_PRINTER));
    }
}

// The preview: one pixel a dot column, the page's proportions, dots black
// on white paper; the image printed stays as it was.
TEST_F(PrintCommandTest, PreviewOpensAWindowOfTheDots) {
    const Bytes band = testBand();
    const int32_t source = openGrey(WIDTH, LINES, 1, band);
    platformSetPrinter(dir + "/printer", 0);
    script(CLICK_PREVIEW);
    ASSERT_EQ(printCommand(), 0);
    ASSERT_NE(currentWindow, source);
    const ImageWindow& preview = record(currentWindow);
    EXPECT_EQ(preview.pixelsPerLine, 1920);
    EXPECT_EQ(preview.lineCount, 1440);
    EXPECT_STREQ(preview.title, "print preview");
    const Bytes dots = samples(currentWindow);
    EXPECT_EQ(std::count(dots.begin(), dots.end(), 0) + std::count(dots.begin(), dots.end(), 255),
              static_cast<long>(dots.size()));
    EXPECT_TRUE(samples(source) == band);
    EXPECT_FALSE(fs::exists(dir + "/printer"));
}

// ---- whole runs: the spooler, no spooler, a printer that stops ------------

class PrintRunTest : public testing::Test {
protected:
    void SetUp() override {
        dir = makeTestDirectory("run");
        band = testBand();
        writeVelkFile(dir + "/image.vlk", band, WIDTH, LINES);
        // Nothing of the user's chooses another destination: neither the
        // variables nor the options file in the home directory.
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        const char* home = std::getenv("HOME");
        savedHome = home != nullptr ? home : "";
        setenv("HOME", dir.c_str(), 1);
    }
    void TearDown() override { setenv("HOME", savedHome.c_str(), 1); }
    // Open the image, FILE -> Print, PRINT; then the steps given.
    ReplayRun print(const std::string& then, const std::string& options = "") {
        std::vector<std::string> files, directories;
        chooserListing(dir, dir, &files, &directories);
        Script s;
        s.fileMenu(0);
        for (int i = 0; i < indexOf(files, "image.vlk"); i++) s.click(FILE_BAR_X, BAR_DOWN_Y);
        s.click(OPEN_BUTTON_X, OPEN_BUTTON_Y).fileMenu(6).line(CLICK_PRINT).line(then);
        return replayOnDrive(dir, s, options);
    }
    std::string dir, savedHome;
    Bytes band;
};

TEST_F(PrintRunTest, WithoutPrinterTheDefaultDestinationGetsOneRawJob) {
    PrivateCups cups;
    if (!cups.failure().empty()) GTEST_SKIP() << cups.failure();
    setenv("CUPS_SERVER", cups.socket().c_str(), 1);
    const ReplayRun r = print("wait 20\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(cups.job(1) == firstStream(band));
    EXPECT_EQ(cups.jobs(), std::vector<std::string>{"job-1"});
    EXPECT_FALSE(fs::exists(dir + "/print001.prn"));
}

TEST_F(PrintRunTest, ARefusedJobIsAnError) {
    PrivateCups cups(false);
    if (!cups.failure().empty()) GTEST_SKIP() << cups.failure();
    setenv("CUPS_SERVER", cups.socket().c_str(), 1);
    const std::string said = dir + ".said";
    const ReplayRun r = print(answerMessage(said));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(messageBoxShows(said, "ERROR... the printer refused the job."));
    EXPECT_TRUE(cups.jobs().empty());
    EXPECT_FALSE(fs::exists(dir + "/print001.prn"));
}

// A server that stops answering is waited on as a printer that stops taking.
TEST_F(PrintRunTest, ASpoolerThatDoesNotAnswerIsGivenUp) {
    PrivateCups cups;
    if (!cups.failure().empty()) GTEST_SKIP() << cups.failure();
    setenv("CUPS_SERVER", cups.socket().c_str(), 1);
    cups.pause(true);
    const std::string said = dir + ".said";
    const ReplayRun r = print("wait 50\nkey escape\n" + answerMessage(said));
    cups.pause(false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(messageBoxShows(said, "ERROR... printing given up: the printer stopped taking data."));
    EXPECT_FALSE(fs::exists(dir + "/print001.prn"));
}

// The server stops once the job's document has begun to come: the stream
// (many times what the socket holds) backs up, Escape gives up, and the job
// never reaches the printer.
TEST_F(PrintRunTest, ASpoolerThatStopsTakingIsGivenUp) {
    PrivateCups cups;
    if (!cups.failure().empty()) GTEST_SKIP() << cups.failure();
    setenv("CUPS_SERVER", cups.socket().c_str(), 1);
    writeVelkFile(dir + "/image.vlk", noiseBytes(size_t{WIDTH} * 40 * LINES, 3), WIDTH, 40 * LINES);
    std::thread stopper([&] {
        for (int waited = 0; waited < 30000 && !cups.receiving(); waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cups.pause(true);
    });
    const std::string said = dir + ".said";
    const ReplayRun r = print("wait 150\nkey escape\n" + answerMessage(said));
    stopper.join();
    cups.pause(false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(messageBoxShows(said, "ERROR... printing given up: the printer stopped taking data."));
    EXPECT_TRUE(cups.job(1, 2000).empty());
}

// No server at all: a new file beside the image, never one that is there.
TEST_F(PrintRunTest, WithoutASpoolerANewFileIsNamed) {
    setenv("CUPS_SERVER", (dir + ".no-server").c_str(), 1);
    writeFile(dir + "/print001.prn", {1, 2, 3});
    const std::string said = dir + ".said";
    const ReplayRun r = print(answerMessage(said));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(messageBoxShows(said, "No printer found: the image went to the file print002.prn."));
    EXPECT_TRUE(readFile(dir + "/print002.prn") == firstStream(band));
    EXPECT_TRUE(readFile(dir + "/print001.prn") == (Bytes{1, 2, 3}));
}

// A pipe whose reader takes nothing fills; the meter stays up until Escape
// gives up, and what went out is the stream's beginning.
TEST_F(PrintRunTest, APrinterThatStopsTakingIsGivenUp) {
    const std::string fifo = dir + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string said = dir + ".said", meter = dir + ".meter";
    const ReplayRun r = print("wait 50\nscreen " + meter + "\nkey escape\n" + answerMessage(said), "--printer " + fifo);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(findText(readScreen(meter), 224, 216, 260, "Printing image"), 0);
    EXPECT_TRUE(messageBoxShows(said, "ERROR... printing given up: the printer stopped taking data."));
    Bytes taken(256 * 1024);
    const ssize_t n = read(reader, taken.data(), taken.size());
    close(reader);
    ASSERT_GT(n, 0);
    const Bytes stream = firstStream(band);
    ASSERT_LT(static_cast<size_t>(n), stream.size());
    EXPECT_TRUE(std::equal(taken.begin(), taken.begin() + n, stream.begin()));
}
