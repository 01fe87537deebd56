#pragma once
// Printing of the current memory image as the pages show it: the function
// settings on page 1, then the channels in use, at most five pages. Logical units
// are the channel grid's own units, scaled onto the paper's width.
#include <QRect>
#include <QString>

class QWidget;
class QPainter;
class QPrinter;

namespace varo {

class CVaroView;
class CChannelPage;
class CFunctionPage;
class CFmPage;

// Print command with the print dialog (page range limited to the page count).
void OnFilePrint(CVaroView& view);
// Print preview window, one page at a time.
void OnFilePrintPreview(CVaroView& view);
// Printer set-up: the print dialog without printing; the choice is kept for the
// next print commands of this run.
void OnFilePrintSetup(QWidget* parent);
// Prints without a dialog. Empty printerName = the default printer; a name that
// ends in ".pdf" writes the printout to that PDF file. On failure returns false
// and, when error is given, sets it to a text naming the printer or file and why.
bool PrintDocumentDirect(CVaroView& view, const QString& printerName, QString* error = nullptr);

// The pages a printout reads.
struct PrintSources {
    CChannelPage* channels = nullptr;
    CFunctionPage* functions = nullptr;
    CFmPage* fm = nullptr;  // line 4, column 3: the FM radio work mode (may be null)
    // The file name printed on every page with its number ("" for an untitled
    // document, printed as the window names it).
    QString documentName = QString();
};
PrintSources SourcesOf(CVaroView& view);

// Number of channels in use (channels 1-128 with a receive frequency shown).
int CountChannelsInUse(const CChannelPage& page);
// Page count for n channels in use: 1 up to 20, then 30 more per page, at most 5.
int PrintPageCount(int channelsInUse);

// Prints pages fromPage..toPage (1-based, clamped to the page count; 0, 0 = all)
// on an already configured printer. False when the printer cannot be started
// (error: which and why).
bool PrintToPrinter(QPrinter& printer, const PrintSources& src, int fromPage, int toPage,
                    QString* error = nullptr);

// The eight settings lines at the painter's origin, three entries a line at
// x 0, 200 and 400 of rect; the origin moves down by lineStep after each line.
void PrintSettings(QPainter& painter, const PrintSources& src, const QRect& rect, int lineStep);
// The table heading and the channels in use that belong to page (1-based).
void PrintChannels(QPainter& painter, const CChannelPage& page, int pageNumber, int rowStep);

// "%Y-%m-%d %A %H:%M" of the local time now, weekday in English.
QString PrintDateLine();

}  // namespace varo
