// shell/printing/script_print_jobs.cpp: the print jobs of the script commands: "open
// printing" opens a job that any number of "print" commands fill, several
// cards to a page, until "close printing" ends it and goes back to the card
// that was current when it opened; a "print" without an open job prints its
// cards as a job of its own, one card a page.
#include <algorithm>

#include "shell/dialogs/dialogs.h"
#include "shell/printing/printing_internal.h"

namespace {

constexpr char kPrintErrorText[] = "PrintError #";

PrintJob gJob;

int32_t CurrentCardId() { return static_cast<int32_t>(SendUnlessNull(CurrentCard(), msgGetID)); }

int16_t GoToCardSelected(int16_t cardKind, int32_t cardValue, int16_t stackKind, int32_t stackValue, int32_t mode) {
    GoDestination destination;
    ClearGoDestination(destination);
    destination.cardKind = cardKind;
    destination.cardValue = cardValue;
    destination.stackKind = stackKind;
    destination.stackValue = stackValue;
    return GoToDestination(destination, mode);
}

// The dialog's range of card numbers: the card numbered first becomes
// current and the count covers the range. False when nothing is to print.
bool ApplyPrintRange(PrintJob& job, int16_t* count) {
    int32_t cardCount = static_cast<int32_t>(SendUnlessNull(CurrentStack(), msgGetCardCount));
    // Read through the handle after the send, which may have allocated.
    PrintRecord* record = PrintRecordOf(job.record.printRecord);
    int32_t first = std::max<int32_t>(record->job.firstPage, 1);
    int32_t last = std::min<int32_t>(record->job.lastPage, cardCount);
    record->job.firstPage = 1;
    record->job.lastPage = kAllPages;
    if (last < first) return false;
    if (GoToCardSelected(kSelectByNumber, first, kSelectNone, 0, kPrintGoByNumberMode) != kGoResolved) return false;
    if (first == last && SendUnlessNull(CurrentCard(), msgGetDontPrint) != 0) return false;
    *count = static_cast<int16_t>(last - first + 1);
    return true;
}

}  // namespace

PrintJob& ThePrintJob() { return gJob; }

bool OpenPrintJob(bool isWithoutDialog) {
    PrintJob& job = gJob;
    job.isPageOpen = false;
    job.rememberedStack = 0;
    job.rememberedCardId = 0;
    job.isWithoutDialog = isWithoutDialog;
    if (ObjectHandle card = CurrentCard(); card != nullptr) {
        job.rememberedStack = HeaderOf(card)->stackNumber;
        job.rememberedCardId = CurrentCardId();
    }
    if (!PreparePrintJob(job, isWithoutDialog)) return false;
    OpenPrintJobDocument(job);
    job.position = 0;
    job.isOpen = true;
    return true;
}

bool PreparePrintJob(PrintJob& job, bool isWithoutDialog) {
    job.record.printRecord = GetPrintRecord();
    if (job.record.printRecord == nullptr) return false;
    PrintDefaultsInit();
    job.position = 0;
    return isWithoutDialog || PrintJobDialog(job.record.printRecord);
}

void OpenPrintJobDocument(PrintJob& job) {
    job.record.portBefore = CurrentPort();
    job.record.port = OpenPrintDocument(job.record.printRecord, nullptr);
    job.position = 0;
}

bool PrintCards(int32_t cardId, int32_t stackId, int32_t countAndMode) {
    PrintJob& job = gJob;
    auto count = static_cast<int16_t>(countAndMode & 0xFFFF);
    auto mode = static_cast<int16_t>(static_cast<uint32_t>(countAndMode) >> 16);
    // Without its first card a walk round the stack would never end.
    if (GoToCardSelected(kSelectById, cardId, kSelectById, stackId, kPrintGoMode) != kGoResolved) return true;
    job.isPageOpen = PrintCardsIntoJob(job, cardId, count, mode, job.isPageOpen);
    EndOpenPrintPage(job);
    return true;
}

void EndOpenPrintPage(PrintJob& job) {
    if (!job.isPageOpen) return;
    EndPrintPage(job.record.port);
    job.isPageOpen = false;
    job.position = 0;
}

bool PrintJobOpen() { return gJob.isOpen; }

void ClosePrintJob(bool isDocumentClosed) {
    PrintJob& job = gJob;
    if (!job.isOpen) return;
    job.isOpen = false;
    EndOpenPrintPage(job);
    ClosePrintJobDocument(isDocumentClosed, job);
    int32_t stack = job.rememberedStack;
    int32_t cardId = job.rememberedCardId;
    job.isWithoutDialog = true;
    job.isPageOpen = false;
    job.rememberedStack = 0;
    job.rememberedCardId = 0;
    if (cardId != 0) GoToCardSelected(kSelectById, cardId, kSelectById, stack, kPrintGoMode);
}

void ClosePrintJobDocument(bool isDocumentClosed, PrintJob& job) {
    if (isDocumentClosed) {
        ClosePrintDocument(job.record.port);
        job.record.port = nullptr;
    }
    // A spooled document needs no print-file pass here.
    if (job.record.portBefore != nullptr) SetCurrentPort(job.record.portBefore);
    job.record.portBefore = nullptr;
    int16_t code = PrintErrorCode();
    if (code != 0 && code != kPrintAbortedCode) {
        PascalString text;
        CToPascal(kPrintErrorText, text);
        AppendIntegerToPascal(code, text, kPascalMaximum);
        ShowErrorAlertText(text);
    }
    FreePrintDialogHandles();
}

void PrintCardRange(bool isWithoutDialog, int16_t count) {
    PrintJob& job = gJob;
    ObjectHandle application = ApplicationObject();
    intptr_t cursor = SendUnlessNull(application, msgGetCursor);
    if (CurrentCard() == nullptr || (isWithoutDialog && count < 0)) return;
    if (count == 1 && Send(CurrentCard(), msgGetDontPrint) != 0) return;
    bool isPrepared = PreparePrintJob(job, isWithoutDialog);
    if (isPrepared) {
        int32_t rememberedId = CurrentCardId();
        if (isWithoutDialog || ApplyPrintRange(job, &count)) {
            int32_t firstId = CurrentCardId();
            OpenPrintJobDocument(job);
            bool isPageOpen = PrintCardsIntoJob(job, firstId, count, kOneCardPerPage, false);
            if (isPageOpen) EndPrintPage(job.record.port);
        }
        GoToCardById(rememberedId);
    }
    ClosePrintJobDocument(isPrepared, job);
    SendUnlessNull(application, msgSetCursor, cursor);
}

void RunPageSetup() {
    Handle record = GetPrintRecord();
    if (record == nullptr) return;
    PrintDefaultsInit();
    RunPrinterSetup(record);
    FreePrintDialogHandles();
}

void GoToCardById(int32_t cardId) { GoToCardSelected(kSelectById, cardId, kSelectNone, 0, kPrintGoMode); }
