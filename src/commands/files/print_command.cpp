// FILE -> Print: band 0 of the current image to the printer as an ESC/P
// bit image (kernels/print_stream.h), or its preview as a new image window.
#include <cstdio>
#include <cstdlib>

#include "commands/analysis/analysis_commands.h"
#include "commands/command_support.h"
#include "commands/files/file_commands.h"
#include "dialogs/message.h"
#include "dialogs/modal.h"
#include "formats/image_size.h"
#include "input/mouse.h"
#include "kernels/kernel_progress.h"
#include "kernels/print_stream.h"
#include "platform/platform.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "ui/dialog_item.h"

namespace {

// A panel 390 wide and 75 high. The item and label positions below count from its top left corner,
// so PRINT at 75, 40 lands at 200, 240 on the screen.
constexpr int32_t BOX_LEFT = 125, BOX_TOP = 200, BOX_RIGHT = 515, BOX_BOTTOM = 275;
constexpr int32_t PRINT_ITEMS = 3;
// Both the places in PRINT_TEMPLATE and the results of waitForButton, so the template's order must
// match them. CANCEL, 1, needs no name: printCommand treats it as what is left over.
constexpr int32_t PRINT_BUTTON = 0, PREVIEW_BUTTON = 2;
// PREVIEW stands in the gap between PRINT and CANCEL.
constexpr DialogItem PRINT_TEMPLATE[PRINT_ITEMS] = {
    {ITEM_BUTTON, 75, 40, 80, 20, 0, 0, "PRINT", 0.0, 0},
    {ITEM_BUTTON, 235, 40, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_BUTTON, 163, 40, 64, 20, 0, 0, "PREVIEW", 0.0, 0},
};
constexpr DialogLabel PRINT_LABELS[] = {{20, 25, "Set printer to top of page and put it online"}};
constexpr int ESCAPE = 27;

constexpr const char* GIVEN_UP = "ERROR... printing given up: the printer stopped taking data.";

// While the printer takes nothing: Escape or a click gives up; otherwise the
// host has its idle step, so the screen keeps being shown.
int waitOnPrinter() {
    int character = 0;
    if (readKey(&character) == 0 && character == ESCAPE) return 0;
    if (anyButtonDown(readMouse())) {
        // The press is waited out here, so that the click that gives up is not also taken as a
        // click on whatever comes next.
        waitForButtons(ANY_HELD, 0);
        return 0;
    }
    platformIdle();
    return 1;
}

// Every piece of the stream to the open printer, the meter following the
// image's lines.
int sendStream(const ImageWindow* image, PrintStream* stream, PrinterOutput* out) {
    uint8_t piece[PRINT_PIECE_BYTES];
    int status = PRINTER_OK;
    // The status is tested before the next piece is made, so nothing is fetched after a failed
    // write. A piece of 0 bytes is the end of the stream and leaves the status at PRINTER_OK.
    for (int32_t n; status == PRINTER_OK && (n = nextPrintPiece(stream, piece)) != 0;) {
        status = platformPrinterWrite(out, piece, n, waitOnPrinter);
        kernelProgressUpdate(stream->currentLine, image->lineCount);
    }
    return status;
}

// The message for how the print ended; 0 after a print that was done.
int reportPrint(int status, const PrinterOutput* out) {
    if (status == PRINTER_GIVEN_UP) {
        showMessage(GIVEN_UP);
    } else if (status != PRINTER_OK) {
        showMessage(out->kind == PRINTER_SPOOLER ? "ERROR... the printer refused the job."
                                                 : "ERROR... the image could not be sent to the printer.");
    } else if (out->kind == PRINTER_NEW_FILE) {
        // The fixed words take 46 characters and the closing zero one more, so 64 bytes beyond the
        // name are enough; snprintf cuts anything longer.
        char text[PRINTER_NAME_BYTES + 64];
        std::snprintf(text, sizeof text, "No printer found: the image went to the file %s.", out->name);
        showMessage(text);
    }
    return status == PRINTER_OK ? 0 : 1;
}

int runPrintDialog() {
    // The template is constant and its positions are relative, so the dialog works on a copy
    // placed on the screen.
    auto* items = static_cast<DialogItem*>(std::calloc(PRINT_ITEMS, sizeof(DialogItem)));
    if (items == nullptr) {
        reportOutOfMemory();
        // Negative, because 0 would read as the PRINT button.
        return -1;
    }
    placeItems(PRINT_TEMPLATE, items, BOX_LEFT, BOX_TOP, PRINT_ITEMS);
    openDialog(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, items, PRINT_ITEMS);
    drawDialogLabels(PRINT_LABELS, 1, BOX_LEFT, BOX_TOP);
    int32_t activeField = -1;
    const int32_t chosen = waitForButton(items, PRINT_ITEMS, &activeField);
    closeDialog(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    // openDialog was given this array, so it is freed only once the dialog is closed.
    std::free(items);
    return chosen;
}

}  // namespace

// Returns 0 once the image is printed or written to a new file, 1 after a message. The stream is
// prepared before the printer is opened, so running out of memory there starts no job.
int printImage(const ImageWindow* image, PrinterOutput* out) {
    *out = PrinterOutput{PRINTER_DEVICE, -1, nullptr, 0, "", ""};
    PrintStream stream;
    if (beginPrintStream(image, &stream) != 0) {
        reportOutOfMemory();
        return 1;
    }
    flushKeyboard();
    hideCursor();
    kernelProgressBegin("Printing image");
    int status = platformOpenPrinter(out, printStreamBytes(image->pixelsPerLine, image->lineCount), waitOnPrinter);
    if (status == PRINTER_OK) status = sendStream(image, &stream, out);
    // Closing follows even a failed open or a broken stream, and is told whether all the data went
    // out. Its own result counts only when nothing failed earlier, so the first error is the one
    // reported.
    const int closed = platformClosePrinter(out, status == PRINTER_OK, waitOnPrinter);
    if (status == PRINTER_OK) status = closed;
    kernelProgressEnd();
    showCursor();
    endPrintStream(&stream);
    return reportPrint(status, out);
}

int makePrintPreview(const ImageWindow* image, int32_t* slot) {
    const int64_t lines = printPreviewLines(image->pixelsPerLine, image->lineCount);
    // The line count stays in 64 bits until this check has passed; narrowing it to int32_t first
    // could turn an oversized preview into a plausible small one.
    if (imageBlockBytes(PRINT_COLUMNS, lines, 1) < 0) {
        showMessage("ERROR... image size too large.");
        return 1;
    }
    if (openPlotImage(PRINT_COLUMNS, static_cast<int32_t>(lines), "print preview", slot) != 0) return 1;
    hideCursor();
    const int failed = renderPrintPreview(image, &windowRecord[*slot]);
    showCursor();
    if (failed) {
        // The window was opened before rendering, so a failed preview has to take it away again.
        closeWindowSlot(*slot);
        reportOutOfMemory();
        return 1;
    }
    return 0;
}

int printCommand() {
    int32_t source = 0;
    if (currentImageSlot("ERROR... no image to print.", &source) != 0) return 1;
    const int32_t chosen = runPrintDialog();
    if (chosen < 0) return 1;
    if (chosen == PRINT_BUTTON) {
        PrinterOutput out;
        return printImage(&windowRecord[source], &out);
    }
    // CANCEL ends here with 0, since backing out is not an error.
    if (chosen != PREVIEW_BUTTON) return 0;
    int32_t slot = 0;
    if (makePrintPreview(&windowRecord[source], &slot) != 0) return 1;
    return showNewImageWindow(slot);
}
