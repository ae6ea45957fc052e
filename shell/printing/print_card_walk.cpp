// shell/printing/print_card_walk.cpp: the walk from card to card that a print
// command makes, the placing of cards on pages (each below the last, 20
// units apart, a new page when the next one does not fit), the tiling of a
// card larger than a page, and the band loop that draws a card area into the
// printer. The card draws itself (msgDraw) into the printing port while the
// printing-card flag is set.
#include "shell/events/cursors.h"
#include "shell/printing/printing_internal.h"

namespace {

int16_t Height(const CoordRect& rect) { return static_cast<int16_t>(rect.bottom - rect.top); }
int16_t Width(const CoordRect& rect) { return static_cast<int16_t>(rect.right - rect.left); }

CoordRect CardRect(ObjectHandle card) {
    CoordRect rect{};
    SendUnlessNull(card, msgGetRect, &rect);
    return rect;
}

// The screen's port serves the move, which shows the next card there. False
// when there was no card to go to.
bool MoveToNextCard(PrintJob& job) {
    if (job.record.portBefore != nullptr) SetCurrentPort(job.record.portBefore);
    GoDestination destination;
    ClearGoDestination(destination);
    destination.cardKind = kSelectNext;
    int16_t answer = GoToDestination(destination, kPrintGoMode);
    if (job.record.port != nullptr) SetCurrentPort(&job.record.port->port);
    return answer == kGoResolved;
}

// After a move: a count of 0 ends at the stop card, a positive count counts
// the card; true when the work ends.
bool CountMove(int16_t* count, int32_t stopCardId) {
    if (*count == 0) return SendUnlessNull(CurrentCard(), msgGetID) == stopCardId;
    if (*count > 0) --*count;
    return *count == 0;
}

void EndPageAt(PrintJob& job, PrintingPort* port, bool* isPageOpen) {
    EndPrintPage(port);
    *isPageOpen = false;
    job.position = 0;
}

}  // namespace

bool PrintCardsIntoJob(PrintJob& job, int32_t stopCardId, int16_t count, int16_t mode, bool isPageOpen) {
    PrintingPort* port = job.record.port;
    // A negative count would walk round the stack for ever.
    if (port == nullptr || count < 0) return isPageOpen;
    ObjectHandle application = ApplicationObject();
    intptr_t cursor = SendUnlessNull(application, msgGetCursor);
    for (;;) {
        ObjectHandle card = CurrentCard();
        if (card == nullptr) break;
        if (Send(card, msgGetDontPrint) != 0) {
            if (!MoveToNextCard(job) || CountMove(&count, stopCardId)) break;
            continue;
        }
        if (!isPageOpen) {
            OpenPrintPage(port, nullptr);
            isPageOpen = true;
        }
        bool isSeveralPages = false;
        if (PrintErrorCode() == 0) {
            isSeveralPages = PrintCurrentCard(job.record.printRecord, port, static_cast<int16_t>(job.position));
        }
        if (mode == kOneCardPerPage || isSeveralPages) {
            EndPageAt(job, port, &isPageOpen);
        } else {
            job.position += Height(CardRect(card)) + kCardSpacing;
        }
        if (count == 1 || AbortRequestedByPrinter() || AbortRequested()) break;
        if (!MoveToNextCard(job) || CountMove(&count, stopCardId)) break;
        if (isPageOpen) {
            CoordRect next = CardRect(CurrentCard());
            if (job.position + Height(next) > Height(PageAreaForCard(job.record.printRecord, next))) {
                EndPageAt(job, port, &isPageOpen);
            }
        }
    }
    if (mode != 0 && isPageOpen) EndPageAt(job, port, &isPageOpen);
    SendUnlessNull(application, msgSetCursor, cursor);
    return isPageOpen;
}

CoordRect PageAreaForCard(Handle printRecord, const CoordRect& cardRect) {
    const PrinterInfo& info = PrintRecordOf(printRecord)->printerInfo;
    int16_t height = Height(info.page);
    int16_t width = Width(info.page);
    if (Width(cardRect) > width || Height(cardRect) > height) {
        width = static_cast<int16_t>(width - info.horizontalResolution / 4);
        height = static_cast<int16_t>(height - info.verticalResolution / 4);
    }
    return CoordRect{0, 0, height, width};
}

bool PrintCurrentCard(Handle printRecord, PrintingPort* port, int16_t position) {
    ObjectHandle card = CurrentCard();
    if (card == nullptr) return false;
    CoordRect cardRect = CardRect(card);
    CoordRect usable = PageAreaForCard(printRecord, cardRect);
    int16_t width = Width(usable);
    int16_t height = Height(usable);
    // No page to tile with (no printer, or a page smaller than its margins).
    if (width <= 0 || height <= 0) return false;
    bool isSecondPage = false;
    CoordRect pageRect{cardRect.top, cardRect.left, static_cast<int16_t>(cardRect.top + height),
                       static_cast<int16_t>(cardRect.left + width)};
    for (;;) {
        for (;;) {
            CoordRect tile{};
            RectIntersect(cardRect, pageRect, &tile);
            PrintCardArea(tile, cardRect, position);
            AdvanceBusyCursor();
            RectOffset(&pageRect, width, 0);
            if (cardRect.right <= pageRect.left) break;
            EndPrintPage(port);
            OpenPrintPage(port, nullptr);
            isSecondPage = true;
        }
        pageRect.left = cardRect.left;
        pageRect.right = static_cast<int16_t>(cardRect.left + width);
        RectOffset(&pageRect, 0, height);
        if (cardRect.bottom <= pageRect.top) break;
        EndPrintPage(port);
        OpenPrintPage(port, nullptr);
        isSecondPage = true;
    }
    return isSecondPage;
}

void PrintCardArea(const CoordRect& tile, const CoordRect&, int16_t position) {
    ObjectHandle card = CurrentCard();
    SetPrintingCard(true);
    // The tile prints at the page's left edge, position units down.
    SetPortOrigin(tile.left, static_cast<int16_t>(tile.top - position));
    SetClipToRect(tile);
    if (BeginPrintBands(tile)) {
        CoordRect band{};
        for (NextPrintBand(&band); !RectIsEmpty(band); NextPrintBand(&band)) {
            // Bands are in the page's units; the card's start at the origin.
            GraphicsPort* port = CurrentPort();
            RectOffset(&band, port->portRect.left, port->portRect.top);
            CoordRect area{};
            if (RectIntersect(band, tile, &area)) {
                SetClipToRect(area);
                Send(card, msgDraw, &area);
            }
            AdvanceBusyCursor();
        }
        EndPrintBands();
    } else {
        // Setting the bands up gave the port the whole page as its clip.
        SetClipToRect(tile);
        CoordRect area = tile;
        Send(card, msgDraw, &area);
    }
    SetPrintingCard(false);
}
