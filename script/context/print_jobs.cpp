// script/context/print_jobs.cpp: the print job that open printing starts and close
// printing ends; print adds cards to it while it is open.
#include "core/bytes/pascal_string.h"
#include "script/context/script_files.h"
#include "script/script_internal.h"
#include "shell/printing/printing.h"

namespace {

const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kDialog[] = {6, 'd', 'i', 'a', 'l', 'o', 'g'};
const uint8_t kCancel[] = "\x06" "Cancel";
const uint8_t kPrintingNotOpen[] = "\x11" "Printing not open";

bool gPrintingOpen = false;
bool gWithoutDialog = true;

}  // namespace

// The end of a script closes the job behind the flag's back.
bool PrintJobIsOpen() { return gPrintingOpen && PrintJobOpen(); }

void StartPrintJob() {
    gWithoutDialog = true;
    ScannerState before;
    SaveScanner(&before);
    if (AcceptWord(kWith)) {
        if (AcceptWord(kDialog)) {
            gWithoutDialog = false;
        } else {
            RestoreScanner(before);
        }
    }
    if (OpenPrintJob(gWithoutDialog)) {
        gPrintingOpen = true;
        SetResult(nullptr);
    } else {
        ClosePrintJob(false);
        SetResult(kCancel);
    }
}

void EndPrintJob() {
    if (!PrintJobIsOpen()) {
        gPrintingOpen = false;
        SetResult(kPrintingNotOpen);
        return;
    }
    ClosePrintJob(true);
    gPrintingOpen = false;
    gWithoutDialog = true;
    SetResult(nullptr);
}
