// Open, Save and Import in whole runs: detection by signature, the five save
// forms read back by the program and by peers, the overwrite question, saves
// through links and to read-only files, the names Save refuses, and
// Import's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "hostile_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
constexpr int NAME_LEFT = 323, NAME_RIGHT = 395, NAME_Y = 205;
// The ends of a number field in the Import dialog, as retype() takes them.
constexpr int FIELD_LEFT = 239, FIELD_RIGHT = 287;
// k runs from 0 to 3, giving y 264 for HEADER and 324 for BANDS.
int fieldY(int k) { return 264 + 20 * k; }   // HEADER, PIXELS, LINES, BANDS
constexpr int QUESTION_OK_X = 230, QUESTION_CANCEL_X = 410, QUESTION_Y = 250;

// Selects the file at list index k (the bar's down arrow k times) and opens
// it with the radio button given (0 AUTO DETECT).
void openFile(Script& s, int k, int radio = 0) {
    s.fileMenu(0);
    // A newly opened chooser has its first entry selected, so k presses reach index k. The index
    // must come from a listing of the same directory as it will be during the run.
    for (int i = 0; i < k; i++) s.click(FILE_BAR_X, BAR_DOWN_Y);
    // AUTO DETECT is already chosen when the dialog opens, so 0 needs no click.
    if (radio != 0) s.click(RADIO_X, radioY(radio));
    s.click(OPEN_BUTTON_X, OPEN_BUTTON_Y);
}

// The name is given without an extension, which the radio button supplies: button 2 with "OUT"
// saves OUT.GIF. The numbers differ from Open's, where 1 is GIF and 2 is TIFF.
void saveAs(Script& s, int radio, const std::string& name) {
    s.fileMenu(4).click(RADIO_X, radioY(radio)).retype(NAME_LEFT, NAME_RIGHT, NAME_Y, name);
    s.click(SAVE_BUTTON_X, OPEN_BUTTON_Y);
}

// Takes in directories as well as files, so a stray temporary file shows up in the comparison.
std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(dir)) s.insert(e.path().filename().string());
    return s;
}

// The grey samples of a file as Pillow reads them.
std::vector<uint8_t> pillowSamples(const std::string& path) {
    // The script and its result are left beside the file read. A test that compares the
    // directory's names has to do so before calling this, or remove them.
    std::string out = path + ".pillow";
    std::string py = path + ".py";
    std::ofstream(py) << "import sys\nfrom PIL import Image\n"
                         "im = Image.open(sys.argv[1]).convert('L')\n"
                         "open(sys.argv[2], 'wb').write(bytes(im.getdata()))\n";
    // A failed run gives an empty vector, which cannot equal the samples, so the caller's
    // comparison fails.
    if (runCommand("/usr/bin/python3 " + py + " " + path + " " + out) != 0) return {};
    return readFile(out);
}

// A second, independent reader: ImageMagick writes the picture as raw 8-bit grey bytes. Its
// warnings are dropped, and a failure again gives an empty vector.
std::vector<uint8_t> magickSamples(const std::string& path) {
    std::string out = path + ".gray";
    if (runCommand("convert " + path + " -depth 8 gray:" + out + " 2>/dev/null") != 0) return {};
    return readFile(out);
}

// A source TIFF of the samples written by Pillow.
void writeSourceTiff(const std::string& path) {
    // The raw samples stay on disk beside the TIFF, and a test may use them again.
    std::string raw = path + ".raw", py = path + ".py";
    writeFile(raw, sampleImage());
    std::ofstream(py) << "import sys\nfrom PIL import Image\n"
                         "Image.frombytes('L', (100, 100), open(sys.argv[1], 'rb').read()).save(sys.argv[2])\n";
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(runCommand("/usr/bin/python3 " + py + " " + raw + " " + path), 0);
}
}  // namespace

TEST(OpenReplay, AutoDetectGoesBySignatureNotExtension) {
    std::string base = makeTestDirectory("detect");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    std::vector<uint8_t> samples = sampleImage();
    std::string tiff = base + "/source.tif";
    writeSourceTiff(tiff);
    std::string py = base + "/gif.py";
    // The palette maps each index to the same grey, so the samples can serve as indexes. Without
    // optimize=False Pillow could drop or renumber palette entries.
    std::ofstream(py) << "import sys\nfrom PIL import Image\n"
                         "p = Image.frombytes('P', (100, 100), open(sys.argv[1], 'rb').read())\n"
                         "p.putpalette([v for i in range(256) for v in (i, i, i)])\n"
                         "p.save(sys.argv[2], format='GIF', optimize=False)\n";
    // Each of the first four files carries an extension that belongs to another format, so going
    // by the name would choose the wrong reader. This GIF is made from the raw samples that
    // writeSourceTiff() left.
    ASSERT_EQ(runCommand("/usr/bin/python3 " + py + " " + tiff + ".raw " + (a / "G.TIF").string()), 0);
    fs::copy_file(tiff, a / "I.GIF");
    // Writes the TIFF with its high byte first, so it begins with M where Pillow's begins with I;
    // both byte orders have to be detected.
    ASSERT_EQ(runCommand("convert " + tiff + " -define tiff:endian=msb " + (a / "M.VLK").string()), 0);
    writeVelkFile((a / "V.GIF").string(), samples, SAMPLE_SIZE, SAMPLE_SIZE);
    writeFile((a / "X.GIF").string(), {'N', 'O', 'P', 'E', 0, 1, 2, 3});
    fs::copy_file(a / "G.TIF", a / "a-long-host-name.gif");
    // Checks the files themselves first, so that a tool writing something else is not taken for a
    // failure of detection.
    ASSERT_EQ(readFile((a / "G.TIF").string())[0], 'G');
    ASSERT_EQ(readFile((a / "I.GIF").string())[0], 'I');
    ASSERT_EQ(readFile((a / "M.VLK").string())[0], 'M');

    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);
    ASSERT_EQ(files.size(), 6u);

    // The unknown signature first, while no window is open.
    Script unknown;
    // Has a run of its own because the check afterwards needs a bare desktop, which the windows of
    // the other files would cover.
    openFile(unknown, indexOf(files, "X.GIF"));
    unknown.screen(base + "/unknown.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y).screen(base + "/after.scr");
    ASSERT_EQ(replayOnDrive(a.string(), unknown).status, 0);
    // messageShown() gives an empty string when the message is not on the screen.
    EXPECT_NE(messageShown(readScreen(base + "/unknown.scr"), "ERROR... automatic file detection failed."), "");
    EXPECT_TRUE(showsDesktop(readScreen(base + "/after.scr"), 100, 100, 540, 400));

    Script known;
    const char* good[] = {"G.TIF", "I.GIF", "M.VLK", "V.GIF"};
    for (const char* name : good) {
        // The windows stay open and pile up at the centre, so each dump is taken before the next
        // file covers this one.
        openFile(known, indexOf(files, name));
        known.screen(base + "/" + name + ".scr");
    }
    // The GIF button by hand; the window takes 13 characters of the name.
    openFile(known, indexOf(files, "a-long-host-name.gif"), 1);
    known.screen(base + "/long.scr");
    ASSERT_EQ(replayOnDrive(a.string(), known).status, 0);
    for (const char* name : good) {
        ScreenDump s = readScreen(base + "/" + name + ".scr");
        EXPECT_TRUE(showsSamples(s, samples)) << name;
        EXPECT_GE(findText(s, 197, 276, 330, name), 0) << name;   // the title
    }
    ScreenDump longName = readScreen(base + "/long.scr");
    EXPECT_TRUE(showsSamples(longName, samples));
    // Centred on the 87-pixel bar from 276: 13 characters start at 268, and
    // their middle part is clear of the boxes at both ends.
    EXPECT_EQ(textAt(longName, 268 + 2 * 8, 197, 9), "long-host");
}

// The pointer stays where the OPEN button was pressed: the screen dumped
// there shows it over the new window, and differs from the one dumped once
// it has moved away only under the pointer.
TEST(OpenReplay, OpenAndImportEndWithThePointerShown) {
    std::string base = makeTestDirectory("pointer");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    writeVelkFile((a / "V.VLK").string(), sampleImage(), SAMPLE_SIZE, SAMPLE_SIZE);
    // Holds the samples and nothing else, 10000 bytes, for Import with no header to skip.
    writeFile((a / "R.IMG").string(), sampleImage());
    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);
    Script s;
    openFile(s, indexOf(files, "V.VLK"));
    // The plain screen line dumps with the pointer still over the button, while the screen()
    // helper moves it away first.
    s.line("screen " + base + "/opened.scr").screen(base + "/away.scr");
    s.fileMenu(1);
    for (int i = 0; i < indexOf(files, "R.IMG"); i++) s.click(FILE_BAR_X, BAR_DOWN_Y);
    s.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(0), "0");
    s.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(1), "100").retype(FIELD_LEFT, FIELD_RIGHT, fieldY(2), "100");
    s.click(OPEN_BUTTON_X, OPEN_BUTTON_Y).line("screen " + base + "/imported.scr").screen(base + "/away2.scr");
    ReplayRun run = replayOnDrive(a.string(), s);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    struct Pair {
        const char* shown;
        const char* away;
    };
    for (const Pair& p : {Pair{"opened", "away"}, Pair{"imported", "away2"}}) {
        SCOPED_TRACE(p.shown);
        ScreenDump shown = readScreen(base + "/" + p.shown + ".scr"), away = readScreen(base + "/" + p.away + ".scr");
        // A missing dump would have no pixels to compare, so the test stops before reading any.
        ASSERT_FALSE(shown.empty());
        ASSERT_FALSE(away.empty());
        EXPECT_TRUE(showsSamples(shown, sampleImage()));
        int differ = 0, outside = 0;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                if (shown.at(x, y) == away.at(x, y)) continue;
                // A square of 32 x 32 pixels around the press, wide enough for the pointer
                // wherever its hot spot lies.
                const bool nearPress = x >= OPEN_BUTTON_X - 16 && x < OPEN_BUTTON_X + 16 && y >= OPEN_BUTTON_Y - 16 &&
                                       y < OPEN_BUTTON_Y + 16;
                (nearPress ? differ : outside)++;
            }
        }
        // Some pixels have to differ here, or the pointer was left hidden after the file was
        // opened.
        EXPECT_GT(differ, 20);
        // Beyond the press, only where the pointer went.
        EXPECT_LT(outside, 16 * 16);
    }
}

TEST(SaveReplay, FiveFormsOpenAgainAndPeersAgree) {
    std::string base = makeTestDirectory("save");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    std::vector<uint8_t> samples = sampleImage();
    // Made outside drive A:, so that the helper's script and raw file do not appear among the
    // saved files.
    writeSourceTiff(base + "/SOURCE.TIF");
    fs::copy_file(base + "/SOURCE.TIF", a / "SOURCE.TIF");

    Script save;
    // SOURCE.TIF is the one file on the drive, so it has index 0.
    openFile(save, 0);
    // The proposed values are dumped and the dialog cancelled, so the saves that follow each begin
    // with a fresh one.
    save.fileMenu(4).screen(base + "/defaults.scr").click(SAVE_BUTTON_X, CANCEL_BUTTON_Y);
    // The image stays open between the saves, so the five files are written from the same samples.
    for (int k = 0; k < 5; k++) saveAs(save, k, "OUT" + std::to_string(k));
    ReplayRun run = replayOnDrive(a.string(), save);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The title SOURCE.TIF proposes SOURCE, TIF and the TIFF button.
    ScreenDump defaults = readScreen(base + "/defaults.scr");
    EXPECT_EQ(textAt(defaults, NAME_LEFT + 4, 213, 8), "SOURCE  ");
    EXPECT_EQ(textAt(defaults, 410, 213, 3), "TIF");
    // The middle of the chosen button is 0 and that of the others 255; button 3 is the one for
    // TIFF.
    for (int k = 0; k < 5; k++) EXPECT_EQ(defaults.at(198, 255 + 20 * k + 5), k == 3 ? 0 : 255) << k;

    // Each button gave its extension; nothing else was left behind.
    EXPECT_EQ(names(a), (std::set<std::string>{"SOURCE.TIF", "OUT0.VLK", "OUT1.VLK", "OUT2.GIF", "OUT3.TIF",
                                               "OUT4.IMG"}));
    // The binary form is the bare samples, with no header before them.
    EXPECT_EQ(readFile((a / "OUT4.IMG").string()), samples);
    std::vector<uint8_t> velk = readFile((a / "OUT0.VLK").string());
    // An unpacked VELK file is 1024 bytes of header and colours and then 10000 samples, 11024 in
    // all.
    ASSERT_EQ(velk.size(), 1024 + samples.size());
    EXPECT_EQ(std::vector<uint8_t>(velk.begin() + 1024, velk.end()), samples);
    // Both VELK forms get the same extension, so the smaller size is what shows that button 1
    // packed the samples.
    EXPECT_LT(readFile((a / "OUT1.VLK").string()).size(), velk.size());
    for (const char* peer : {"OUT2.GIF", "OUT3.TIF"}) {
        EXPECT_EQ(pillowSamples((a / peer).string()), samples) << peer;
        EXPECT_EQ(magickSamples((a / peer).string()), samples) << peer;
    }
    // Clears away what the two peers left, so the listing below holds just the source and the
    // saved files.
    for (const auto& e : fs::directory_iterator(a))
        if (e.path().extension() == ".pillow" || e.path().extension() == ".gray" || e.path().extension() == ".py")
            fs::remove(e.path());

    // Open them again; the binary one through Import with HEADER 0.
    std::vector<std::string> files, dirs;
    // Listed again because the saves added five files, which moves the indexes.
    chooserListing(a.string(), a.string(), &files, &dirs);
    Script reopen;
    for (int k = 0; k < 4; k++) {
        // Buttons 0 and 1 both gave .VLK, 2 gave .GIF and 3 gave .TIF.
        std::string name = "OUT" + std::to_string(k) + (k < 2 ? ".VLK" : k == 2 ? ".GIF" : ".TIF");
        openFile(reopen, indexOf(files, name));
        reopen.screen(base + "/" + name + ".scr");
    }
    reopen.fileMenu(1);
    for (int i = 0; i < indexOf(files, "OUT4.IMG"); i++) reopen.click(FILE_BAR_X, BAR_DOWN_Y);
    // Gives Import the size that the bare samples cannot tell it. BANDS is left as the dialog
    // proposes it.
    reopen.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(0), "0");
    reopen.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(1), "100");
    reopen.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(2), "100");
    reopen.click(OPEN_BUTTON_X, OPEN_BUTTON_Y).screen(base + "/OUT4.IMG.scr");
    run = replayOnDrive(a.string(), reopen);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name : {"OUT0.VLK", "OUT1.VLK", "OUT2.GIF", "OUT3.TIF", "OUT4.IMG"})
        EXPECT_TRUE(showsSamples(readScreen(base + "/" + name + ".scr"), samples)) << name;
}

TEST(SaveReplay, OverwriteAsksAndCancelKeepsTheFile) {
    std::string base = makeTestDirectory("overwrite");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    writeSourceTiff(base + "/SOURCE.TIF");
    fs::copy_file(base + "/SOURCE.TIF", a / "SOURCE.TIF");
    // Four bytes that are no GIF, so any write to the file would show.
    std::vector<uint8_t> kept = {'k', 'e', 'e', 'p'};
    writeFile((a / "OUT.GIF").string(), kept);
    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);

    Script s;
    openFile(s, indexOf(files, "SOURCE.TIF"));
    saveAs(s, 2, "OUT");
    s.screen(base + "/question.scr").click(QUESTION_CANCEL_X, QUESTION_Y).screen(base + "/cancelled.scr");
    ASSERT_EQ(replayOnDrive(a.string(), s).status, 0);
    ScreenDump question = readScreen(base + "/question.scr");
    std::string text = "WARNING... That file already exists. Overwrite it?";
    EXPECT_EQ(textAt(question, 120, 225, static_cast<int>(text.size())), text);
    // A label is centred on its 80-pixel button at 8 pixels a character: OK is 16 wide and starts
    // at 190 + 32 = 222, CANCEL is 48 wide and starts at 370 + 16 = 386.
    EXPECT_EQ(textAt(question, 190 + (80 - 16) / 2, 258, 2), "OK");
    EXPECT_EQ(textAt(question, 370 + (80 - 48) / 2, 258, 6), "CANCEL");
    EXPECT_EQ(question.at(90, 237), 0);    // the panel's border
    EXPECT_EQ(question.at(550, 237), 0);
    EXPECT_EQ(readFile((a / "OUT.GIF").string()), kept);
    // Cancelling must not leave a temporary file behind either.
    EXPECT_EQ(names(a), (std::set<std::string>{"SOURCE.TIF", "OUT.GIF"}));
    // Choosing not to overwrite is no failure, so the message for a failed write must not appear.
    EXPECT_EQ(messageShown(readScreen(base + "/cancelled.scr"), "ERROR... could not write file."), "");

    // A second run gives the other answer, and now the four bytes have to be replaced by a GIF
    // that Pillow can read.
    Script again;
    openFile(again, indexOf(files, "SOURCE.TIF"));
    saveAs(again, 2, "OUT");
    again.click(QUESTION_OK_X, QUESTION_Y);
    ASSERT_EQ(replayOnDrive(a.string(), again).status, 0);
    EXPECT_EQ(pillowSamples((a / "OUT.GIF").string()), sampleImage());
}

// Save writes through a link to the file it ends at, the link left a link;
// a read-only file is refused after the question, and stays as it was.
TEST(SaveReplay, ALinkIsWrittenThroughAndAReadOnlyFileRefused) {
    std::string base = makeTestDirectory("through");
    fs::path a = fs::path(base) / "A", b = fs::path(base) / "B";
    fs::create_directories(a);
    fs::create_directories(b);
    writeSourceTiff(base + "/SOURCE.TIF");
    fs::copy_file(base + "/SOURCE.TIF", a / "SOURCE.TIF");
    std::vector<uint8_t> kept = {'k', 'e', 'e', 'p'};
    writeFile((b / "REAL.GIF").string(), kept);
    // The target is relative to the link's own directory, so it leads out of drive A: into B.
    fs::create_symlink("../B/REAL.GIF", a / "OUT.GIF");
    writeFile((a / "RO.GIF").string(), kept);
    fs::permissions(a / "RO.GIF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);

    Script s;
    openFile(s, indexOf(files, "SOURCE.TIF"));
    saveAs(s, 2, "OUT");
    // The name typed is that of the link, and since something is there the overwrite question is
    // asked first.
    s.click(QUESTION_OK_X, QUESTION_Y);
    // The image is still open after the first save, so it need not be opened again.
    saveAs(s, 2, "RO");
    s.click(QUESTION_OK_X, QUESTION_Y).screen(base + "/refused.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
    ASSERT_EQ(replayOnDrive(a.string(), s).status, 0);
    // Putting a new file in the link's place would leave a regular file here and REAL.GIF
    // unchanged.
    EXPECT_TRUE(fs::is_symlink(a / "OUT.GIF"));
    EXPECT_EQ(pillowSamples((b / "REAL.GIF").string()), sampleImage());
    EXPECT_NE(messageShown(readScreen(base + "/refused.scr"), "ERROR... could not write file."), "");
    EXPECT_EQ(readFile((a / "RO.GIF").string()), kept);
    // The refused save must not leave a partly written file beside the others.
    EXPECT_EQ(names(a), (std::set<std::string>{"SOURCE.TIF", "OUT.GIF", "RO.GIF"}));
}

TEST(SaveReplay, BadNamesAreRefusedBeforeWriting) {
    std::string base = makeTestDirectory("names");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a / "SUB");
    writeSourceTiff(base + "/SOURCE.TIF");
    fs::copy_file(base + "/SOURCE.TIF", a / "SOURCE.TIF");
    Script s;
    // Save with no window open goes straight to a message, so no dialog has to be closed.
    s.fileMenu(4).screen(base + "/noimage.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
    // SUB goes in the directory list, which leaves SOURCE.TIF at index 0 of the files.
    openFile(s, 0);
    // An empty name, one with the host's separator and one with the DOS separator. SUB exists, so
    // SUB/X could be written if the name were passed on as typed.
    const char* typed[] = {"", "SUB/X", "A\\B"};
    for (int i = 0; i < 3; i++) {
        saveAs(s, 2, typed[i]);
        s.screen(base + "/refused" + std::to_string(i) + ".scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
    }
    s.fileMenu(4).click(RADIO_X, radioY(2)).retype(NAME_LEFT, NAME_RIGHT, NAME_Y, "A");
    // Ctrl+A between the two letters makes the fourth bad name. If the key were simply dropped,
    // the name would be AB and a file would be saved.
    s.line("key ctrl+a").line("type B").click(SAVE_BUTTON_X, OPEN_BUTTON_Y);
    s.screen(base + "/refused3.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
    ASSERT_EQ(replayOnDrive(a.string(), s).status, 0);
    EXPECT_NE(messageShown(readScreen(base + "/noimage.scr"), "ERROR... no image has been selected."), "");
    for (int i = 0; i < 4; i++)
        EXPECT_NE(messageShown(readScreen(base + "/refused" + std::to_string(i) + ".scr"),
                               "ERROR... could not create file."),
                  "")
            << i;
    // Whatever was typed, nothing new may stand on the drive or, as checked next, in SUB.
    EXPECT_EQ(names(a), (std::set<std::string>{"SOURCE.TIF", "SUB"}));
    EXPECT_TRUE(fs::is_empty(a / "SUB"));
}

TEST(ImportReplay, CancelAndBadValuesLeaveNoWindowShortFilesGiveZeros) {
    std::string base = makeTestDirectory("import");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    // Multiples of 4, so the six bits shown are 1 to 10: distinct, and different from the zeros
    // that follow.
    std::vector<uint8_t> head = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
    writeFile((a / "SHORT.IMG").string(), head);

    Script s;
    s.fileMenu(1).click(OPEN_BUTTON_X, CANCEL_BUTTON_Y).screen(base + "/cancel.scr");
    // Only PIXELS is changed, so the zero width alone must be enough for a refusal.
    s.fileMenu(1).retype(FIELD_LEFT, FIELD_RIGHT, fieldY(1), "0").click(OPEN_BUTTON_X, OPEN_BUTTON_Y);
    s.screen(base + "/zero.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
    s.fileMenu(1);
    // Makes PIXELS, LINES and BANDS huge together. The size has to be refused before a window is
    // made for it.
    for (int k = 1; k <= 3; k++) s.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(k), "99999");
    s.click(OPEN_BUTTON_X, OPEN_BUTTON_Y).screen(base + "/huge.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
    // Taken after both refusals, so a window left by either would show.
    s.screen(base + "/nowindow.scr");
    s.fileMenu(1).retype(FIELD_LEFT, FIELD_RIGHT, fieldY(0), "0");
    s.retype(FIELD_LEFT, FIELD_RIGHT, fieldY(1), "100").retype(FIELD_LEFT, FIELD_RIGHT, fieldY(2), "100");
    s.click(OPEN_BUTTON_X, OPEN_BUTTON_Y).screen(base + "/short.scr");
    ReplayRun run = replayOnDrive(a.string(), s);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    EXPECT_TRUE(showsDesktop(readScreen(base + "/cancel.scr"), 100, 100, 540, 400));
    EXPECT_NE(messageShown(readScreen(base + "/zero.scr"), "ERROR... image specified is too small."), "");
    EXPECT_NE(messageShown(readScreen(base + "/huge.scr"), "ERROR... insufficient memory to perform task."), "");
    EXPECT_TRUE(showsDesktop(readScreen(base + "/nowindow.scr"), 100, 100, 540, 400));
    // The file holds 10 of the 10000 samples asked for; the other 9990 must be 0 and not what the
    // memory held before.
    std::vector<uint8_t> expected(SAMPLE_SIZE * SAMPLE_SIZE, 0);
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_TRUE(showsSamples(readScreen(base + "/short.scr"), expected));
}

// With room in the store for one 100 x 100 image only, a GIF whose codes
// turn to nonsense after its block was taken must give the block back, or
// the good file after it could not be opened.
TEST(OpenReplay, FailedLoadLeavesNoWindowAndReturnsItsMemory) {
    std::string base = makeTestDirectory("failed");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    std::string py = base + "/gif.py";
    writeFile(base + "/samples.raw", sampleImage());
    std::ofstream(py) << "import sys\nfrom PIL import Image\n"
                         "p = Image.frombytes('P', (100, 100), open(sys.argv[1], 'rb').read())\n"
                         "p.putpalette([v for i in range(256) for v in (i, i, i)])\n"
                         "p.save(sys.argv[2], format='GIF', optimize=False)\n";
    ASSERT_EQ(runCommand("/usr/bin/python3 " + py + " " + base + "/samples.raw " + (a / "GOOD.GIF").string()), 0);
    std::vector<uint8_t> bad = readFile((a / "GOOD.GIF").string());
    // A GIF begins with 13 bytes of signature and screen descriptor, then 256 colours of 3 bytes,
    // so the image descriptor is at 781.
    const size_t descriptor = 13 + 768;
    // 0x2c marks an image descriptor. If Pillow had put another block first, the bytes changed
    // below would be the wrong ones.
    ASSERT_EQ(bad.at(descriptor), 0x2c);
    // The descriptor takes 10 bytes, the code size 1 and the length of the first data block 1, so
    // the codes start at + 12. The size and lengths stay valid, and the failure comes during
    // decoding.
    for (size_t i = descriptor + 12; i < descriptor + 12 + 200; i++) bad.at(i) = 0xff;   // undefined codes
    writeFile((a / "BAD.GIF").string(), bad);
    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);

    Script s;
    openFile(s, indexOf(files, "BAD.GIF"));
    s.screen(base + "/message.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y).screen(base + "/nowindow.scr");
    // Opened in the same run, because a block that was not given back would be missing only until
    // the program ends.
    openFile(s, indexOf(files, "GOOD.GIF"));
    s.screen(base + "/good.scr");
    // The small store is what makes a lost block visible; with ample memory the good file would
    // open either way.
    ASSERT_EQ(replayOnDrive(a.string(), s, "--memory-kb 80").status, 0);
    // Looks just for the start of an error message, since which one appears is not what this test
    // settles.
    EXPECT_GE(findText(readScreen(base + "/message.scr"), 225, 100, 300, "ERROR... "), 0);
    EXPECT_TRUE(showsDesktop(readScreen(base + "/nowindow.scr"), 100, 100, 540, 400));
    EXPECT_TRUE(showsSamples(readScreen(base + "/good.scr"), sampleImage()));
}

// Files that name images no store holds, found by fuzzing: each once ended
// the program (a crash drawing the window made for it). Now each gives its
// message and leaves the screen and the window already open as they were.
TEST(OpenReplay, HostileFilesGiveTheirMessageAndNoWindow) {
    std::string base = makeTestDirectory("hostile");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    writeVelkFile((a / "GOOD.VLK").string(), sampleImage(), SAMPLE_SIZE, SAMPLE_SIZE);
    writeFile((a / "WRAPS.TIF").string(), wrappingTiff());
    writeFile((a / "BANDS.TIF").string(), manyBandsTiff());
    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);

    Script s;
    // Gives the refusals a window and a colour table that they could damage.
    openFile(s, indexOf(files, "GOOD.VLK"));
    s.screen(base + "/before.scr");
    for (const char* name : {"WRAPS.TIF", "BANDS.TIF"}) {
        // Choosing the reader by hand sends both files to the TIFF loader without relying on
        // detection.
        openFile(s, indexOf(files, name), 2);   // as TIFF
        s.screen(base + "/" + name + ".message.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y);
        s.screen(base + "/" + name + ".after.scr");
    }
    ASSERT_EQ(replayOnDrive(a.string(), s).status, 0);
    ScreenDump before = readScreen(base + "/before.scr");
    // Makes sure that the reference screen shows the good image before the later ones are compared
    // with it.
    ASSERT_TRUE(showsSamples(before, sampleImage()));
    for (const char* name : {"WRAPS.TIF", "BANDS.TIF"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(messageShown(readScreen(base + "/" + name + ".message.scr"),
                               "ERROR... insufficient memory to perform task."),
                  "");
        ScreenDump after = readScreen(base + "/" + name + ".after.scr");
        // The whole screen must be the same, and so must the colour table, which a failed load
        // could have changed without touching a pixel.
        EXPECT_TRUE(after.pixels == before.pixels);
        EXPECT_TRUE(after.dac == before.dac);
    }
}

// AUTO DETECT opens PNG files by their signature, whatever their name, and
// a damaged one gives its message and leaves the screen as it was.
TEST(OpenReplay, AutoDetectOpensPngAndRefusesADamagedOne) {
    std::string base = makeTestDirectory("png");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a);
    std::vector<uint8_t> samples = sampleImage(), rows;
    for (int y = 0; y < SAMPLE_SIZE; y++) {
        // A PNG row begins with a byte naming its filter, so each row takes 101 bytes here.
        rows.push_back(0);   // no filter
        rows.insert(rows.end(), samples.begin() + y * SAMPLE_SIZE, samples.begin() + (y + 1) * SAMPLE_SIZE);
    }
    // A depth of 8 bits and colour type 0, which is plain grey.
    std::vector<uint8_t> good = buildPng(SAMPLE_SIZE, SAMPLE_SIZE, 8, 0, rows);
    writeFile((a / "GOOD.DAT").string(), good);
    // The closing IEND chunk takes 12 of the 20 bytes and the checksum of IDAT 4, so the last 4
    // bytes of packed data are lost too.
    good.resize(good.size() - 20);   // into the IDAT's end
    writeFile((a / "CUT.PNG").string(), good);
    std::vector<std::string> files, dirs;
    chooserListing(a.string(), a.string(), &files, &dirs);

    Script s;
    openFile(s, indexOf(files, "GOOD.DAT"));
    s.screen(base + "/good.scr");
    openFile(s, indexOf(files, "CUT.PNG"));
    s.screen(base + "/message.scr").click(MESSAGE_OK_X, MESSAGE_OK_Y).screen(base + "/after.scr");
    ASSERT_EQ(replayOnDrive(a.string(), s).status, 0);
    ScreenDump shown = readScreen(base + "/good.scr");
    // This dump is also the reference for the screen after the refusal, so it must be right before
    // going on.
    ASSERT_TRUE(showsSamples(shown, samples));
    EXPECT_NE(messageShown(readScreen(base + "/message.scr"), "ERROR... damaged PNG file."), "");
    ScreenDump after = readScreen(base + "/after.scr");
    EXPECT_TRUE(after.pixels == shown.pixels);
}

// Save's directory list moves where the file goes; a radio button takes the
// keyboard from the extension field, so keys typed after it change nothing.
TEST(SaveReplay, TheDialogNavigatesAndRadiosTakeTheExtension) {
    std::string base = makeTestDirectory("navigate");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a / "SUB");
    writeSourceTiff(base + "/SOURCE.TIF");
    fs::copy_file(base + "/SOURCE.TIF", a / "SOURCE.TIF");
    Script s;
    openFile(s, 0);
    // The first click puts the keyboard in the extension field and the radio button takes it away
    // again. If it did not, the X would end up in the extension and the file would not be
    // INSUB.GIF.
    s.fileMenu(4).click(420, NAME_Y).click(RADIO_X, radioY(2)).line("type X");
    s.click(FILE_ROW_X, listRowY(0)).screen(base + "/sub.scr");   // SUB, at the file list's place
    // The name is typed after the move into SUB and holds no path, so where the file goes depends
    // on the dialog's directory alone.
    s.retype(NAME_LEFT, NAME_RIGHT, NAME_Y, "INSUB").click(SAVE_BUTTON_X, OPEN_BUTTON_Y);
    ASSERT_EQ(replayOnDrive(a.string(), s).status, 0);
    EXPECT_EQ(textAt(readScreen(base + "/sub.scr"), 183, 151, 6), "A:\\SUB");
    // Drive A:'s root must gain nothing: a save that ignored the move would put INSUB.GIF here.
    EXPECT_EQ(names(a), (std::set<std::string>{"SOURCE.TIF", "SUB"}));
    EXPECT_EQ(names(a / "SUB"), (std::set<std::string>{"INSUB.GIF"}));
    EXPECT_EQ(pillowSamples((a / "SUB" / "INSUB.GIF").string()), sampleImage());
}
