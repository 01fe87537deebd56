/*
 * Prints the open document: page 1 carries the settings lines and the first channels in use, the
 * pages after it the rest of the channels. The print command, the preview and direct printing
 * collect their sources with SourcesOf and meet in PrintToPrinter, which maps the table's width
 * plus margins onto the paper and draws page by page. Settings texts come from the controls of the
 * pages where these exist, so the printout follows what the pages show. The vertical position is
 * kept in the painter's translation: each block moves the origin down for the next one, so the
 * order of the drawing calls is the layout.
 */
#include "app/PrintView.h"

#include "app/VaroView.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "document/VaroDoc.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"
#include "pages/ChannelTableModel.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <ctime>
#include <memory>

namespace varo {

namespace {

constexpr int MaxChannelRows = 128;
constexpr int Margin = 4;  // left and right margin, in characters of width cx
// Used for measuring the margins; the text itself is drawn with PageFontHeight.
constexpr int MeasureFontHeight = 9;
constexpr int PageFontHeight = 11;
constexpr int ColumnStep = 200;  // x of the settings columns: 0, 200, 400
// Five pages hold 20 + 4 * 30 = 140 rows, enough for the 128 channels. PrintPageCount and
// PageRange both build on these numbers and must keep agreeing.
constexpr int FirstPageChannels = 20;
constexpr int ChannelsPerPage = 30;
constexpr int MaxPages = 5;

// Times New Roman where installed, else a serif with the same metrics.
QFont PrintFont(int height)
{
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("Tinos"), QStringLiteral("serif")});
    f.setStyleHint(QFont::Serif);
    // A pixel size, unlike a point size, does not depend on the printer's resolution, so under the
    // page's window mapping the text scales together with the table.
    f.setPixelSize(height);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
}

// The printer the commands share for the run (set-up choice kept).
QPrinter& SharedPrinter()
{
    // Created at the first call, which needs the application object to exist already.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// Text a control shows, or an empty string for null and for other kinds of widget.
QString WidgetText(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return QString();
}

// One entry of a settings line: a label and a list or edit, or a check box alone.
struct Entry {
    int label;  // label control, or the check box
    int value;  // list or edit; 0 for a check box
    bool fm;    // the control is on the FM radio page
};

// Control numbers in print order: eight lines of three columns. An entry with label 0 leaves its
// column blank, as in the middle of the last line.
const Entry SettingsLines[8][3] = {
    {{1025, 1026, false}, {1027, 1028, false}, {1029, 0, false}},
    {{1030, 0, false}, {1031, 0, false}, {1032, 0, false}},
    {{1033, 0, false}, {1034, 1035, false}, {1036, 1037, false}},
    {{1038, 0, false}, {1039, 0, false}, {1040, 1041, true}},
    {{1042, 1043, false}, {1044, 1045, false}, {1046, 1047, false}},
    {{1048, 1049, false}, {1050, 1051, false}, {1052, 0, false}},
    {{1053, 1054, false}, {1055, 1056, false}, {1057, 0, false}},
    {{1058, 1059, false}, {0, 0, false}, {1060, 1061, false}},
};

// Builds "label : value" for one entry. Where the page has no widget for a number, the function
// page is asked for the text instead; the FM page has no such fallback, so the missing part stays
// empty. An empty result, for label 0 or an absent page, tells PrintSettings to draw nothing.
QString EntryText(const PrintSources& src, const Entry& e)
{
    if (e.label == 0) return QString();
    QWidget* page = e.fm ? static_cast<QWidget*>(src.fm) : static_cast<QWidget*>(src.functions);
    if (!page) return QString();
    QWidget* labelCtrl = FindCtrl(page, e.label);
    if (e.value == 0) {
        // A check box prints its own text and the state the page holds (not the
        // stored bit, which some boxes keep inverted).
        auto* box = qobject_cast<QAbstractButton*>(labelCtrl);
        if (box)
            return box->text() + QStringLiteral(" : ") + LangText(box->isChecked() ? "IDS_YES" : "IDS_NO");
        if (!e.fm && src.functions)
            return src.functions->ControlLabel(e.label) + QStringLiteral(" : ") +
                   src.functions->ControlValue(e.label);
        return QStringLiteral(" : ");
    }
    QString label, value;
    QWidget* valueCtrl = FindCtrl(page, e.value);
    if (labelCtrl)
        label = WidgetText(labelCtrl);
    else if (!e.fm && src.functions)
        label = src.functions->ControlLabel(e.label);
    if (valueCtrl)
        value = WidgetText(valueCtrl);
    else if (!e.fm && src.functions)
        value = src.functions->ControlValue(e.value);
    return label + QStringLiteral(" : ") + value;
}

// Moves the origin for everything drawn afterwards, until PrintToPrinter restores the painter at
// the end of the page.
void MoveDown(QPainter& painter, int d)
{
    painter.translate(0, d);
}

// First and last running number of the channels in use on a page.
void PageRange(int page, int& first, int& last)
{
    if (page <= 1) {
        first = 1;
        last = FirstPageChannels;
    } else if (page < MaxPages) {
        // Page 2 gives 20 + 0 * 30 + 1 = 21 to 50, page 4 gives 81 to 110.
        first = FirstPageChannels + (page - 2) * ChannelsPerPage + 1;
        last = first + ChannelsPerPage - 1;
    } else {
        // The last page starts at 20 + 3 * 30 + 1 = 111 and takes all that remain, up to 128.
        first = FirstPageChannels + (MaxPages - 2) * ChannelsPerPage + 1;
        last = MaxChannelRows;
    }
}

// The date line's right part: "Page N of M" at the right edge of rect, the file name
// before it, both after the date (which ends at dateRight) with gap units between.
void PrintPageName(QPainter& painter, const QRect& rect, int dateRight, int gap, const QString& fileName,
                   int page, int pageCount)
{
    const int flags = Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    const QString number = LangText("IDS_PRINT_PAGE").arg(page).arg(pageCount);
    QRect numberBox;
    // Drawn first, because its bounding box decides how much room is left for the file name.
    painter.drawText(rect, flags, number, &numberBox);
    // With the date ending at 120, a gap of 10 and the number starting at 500, the name gets 360
    // units, from 130 to 490. A longer name is shortened in the middle, which keeps its beginning
    // and its extension.
    const int room = numberBox.left() - gap - (dateRight + gap);
    if (fileName.isEmpty() || room <= 0) return;
    const QString name =
        QFontMetrics(painter.font(), painter.device()).elidedText(fileName, Qt::ElideMiddle, room);
    painter.drawText(QRect(dateRight + gap, rect.top(), room, rect.height()), flags, name);
}

}  // namespace

PrintSources SourcesOf(CVaroView& view)
{
    return {view.ChannelPage(), view.FunctionPage(), view.FmPage(), U8(view.Document().DisplayName())};
}

// Channel rows are numbered from 1, and rowCount() itself counts as a valid row here. Without a
// model the count is 0, which still makes one page.
int CountChannelsInUse(const CChannelPage& page)
{
    const ChannelTableModel* model = page.Model();
    if (!model) return 0;
    int n = 0;
    for (int r = 1; r <= MaxChannelRows && r <= model->rowCount(); ++r)
        if (model->InUse(r)) ++n;
    return n;
}

int PrintPageCount(int n)
{
    if (n <= FirstPageChannels) return 1;
    // Rounds up: 21 to 50 channels need 2 pages, 51 need 3, and 128 give 1 + 137 / 30 = 5.
    int pages = 1 + (n - FirstPageChannels + ChannelsPerPage - 1) / ChannelsPerPage;
    return pages > MaxPages ? MaxPages : pages;
}

QString PrintDateLine()
{
    // English weekday names whatever the process locale says.
    static const char* const Weekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[16], time[8];
    std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    std::strftime(time, sizeof time, "%H:%M", &tm);
    // tm_wday counts from 0 for Sunday, so the table above has to begin with Sunday.
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(date), QLatin1String(Weekdays[tm.tm_wday % 7]), QLatin1String(time));
}

// Leaves the origin eight line steps lower, where PrintChannels goes on with the heading on page
// 1. Blank entries keep their column, since the x offset comes from the index.
void PrintSettings(QPainter& painter, const PrintSources& src, const QRect& rect, int lineStep)
{
    for (const auto& line : SettingsLines) {
        for (int c = 0; c < 3; ++c) {
            QString text = EntryText(src, line[c]);
            if (text.isEmpty()) continue;
            QRect r = rect.translated(c * ColumnStep, 0);
            // Not cut: a long entry runs into the next column.
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
        }
        MoveDown(painter, lineStep);
    }
}

void PrintChannels(QPainter& painter, const CChannelPage& page, int pageNumber, int rowStep)
{
    const ChannelTable* table = page.Table();
    const ChannelTableModel* model = page.Model();
    if (!table || !model) return;
    int F = table->HeadingHeight();
    table->PrintHeadingRows(painter);
    // A row is normally preceded by a step of rowStep, so on pages 1 to 3 the first row lies at F
    // - 20 + rowStep below the heading's top; with a step of 21 that is F + 1.
    MoveDown(painter, pageNumber <= 3 ? F - 20 : F);
    int first, last;
    PageRange(pageNumber, first, last);
    // k numbers the channels in use, not the table rows, so gaps in the table take no space on
    // paper. The count starts anew for each page and skips up to the page's first number.
    int k = 0;
    bool firstOfLastPage = pageNumber >= MaxPages;
    for (int r = 1; r <= MaxChannelRows && r <= model->rowCount(); ++r) {
        if (!model->InUse(r)) continue;
        ++k;
        if (k < first) continue;
        if (k > last) break;
        // The last page starts its rows right under the heading.
        if (firstOfLastPage)
            firstOfLastPage = false;
        else
            MoveDown(painter, rowStep);
        table->PrintChannelRow(painter, r);
    }
}

// Prints the given pages, or all of them when both numbers are 0 or less. Returns false, with a
// text in error if that is not null, when the painter cannot start on the printer.
bool PrintToPrinter(QPrinter& printer, const PrintSources& src, int fromPage, int toPage, QString* error)
{
    int pageCount = src.channels ? PrintPageCount(CountChannelsInUse(*src.channels)) : 1;
    if (fromPage <= 0 && toPage <= 0) {
        fromPage = 1;
        toPage = pageCount;
    }
    // The start is clamped first because it is the lower bound for the end. Of 3 pages, 2 to 0
    // becomes 2 to 3, and 5 to 9 becomes 3 to 3.
    fromPage = qBound(1, fromPage, pageCount);
    toPage = qBound(fromPage, toPage <= 0 ? pageCount : toPage, pageCount);

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) {
            *error = printer.outputFormat() == QPrinter::PdfFormat
                         ? QStringLiteral("%1: cannot be written").arg(printer.outputFileName())
                         : QStringLiteral("%1: the printer cannot be started").arg(printer.printerName());
        }
        return false;
    }
    const ChannelTable* grid = src.channels ? src.channels->Table() : nullptr;

    // Beginning: character width of the measuring font in printer pixels, the
    // logical page width and height.
    QFont measure = PrintFont(MeasureFontHeight);
    QFontMetrics fm(measure, painter.device());
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int cx = fm.horizontalAdvance(letters) / 52;
    int paperW = painter.device()->width();
    int paperH = painter.device()->height();
    int gridWidth = grid ? grid->TotalColumnWidth() : 600;
    int W = gridWidth + 2 * Margin * cx;
    // Page height in logical units, rounded, with the paper's proportions so that both axes scale
    // alike. W = 640 on paper of 4800 by 6600 pixels gives 880. The 64-bit product avoids overflow
    // at high resolutions.
    int pageH = paperW > 0 ? int((qint64(W) * paperH * 2 + paperW) / (2 * qint64(paperW))) : W;
    int F = grid ? grid->HeadingHeight() : 40;
    int h = grid ? grid->ChannelRowHeight() : 21;

    for (int p = fromPage; p <= toPage; ++p) {
        if (p > fromPage) printer.newPage();
        // Paired with the restore below, which drops this page's translations and mapping;
        // otherwise the next page would start where this one ended.
        painter.save();
        painter.setFont(PrintFont(PageFontHeight));
        painter.setPen(Qt::black);
        // W logical units across the paper; x = 0 lies one margin inside the page.
        painter.setViewport(0, 0, paperW, paperH);
        painter.setWindow(-Margin * cx, 0, W, pageH);
        QRect rect(0, 0, W - 2 * Margin * cx, F);
        QRect date;
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         PrintDateLine(), &date);
        PrintPageName(painter, rect, date.right(), 2 * cx, src.fileName, p, pageCount);
        MoveDown(painter, F);
        if (p == 1) PrintSettings(painter, src, rect, h);
        if (src.channels) PrintChannels(painter, *src.channels, p, h);
        painter.restore();
    }
    painter.end();
    return true;
}

void OnFilePrint(CVaroView& view)
{
    PrintSources src = SourcesOf(view);
    int pages = src.channels ? PrintPageCount(CountChannelsInUse(*src.channels)) : 1;
    QPrinter& printer = SharedPrinter();
    // The shared printer keeps its format between commands, and the system print dialogs of
    // Windows and macOS need the native one.
    printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dlg(&printer, &view);
    dlg.setMinMax(1, pages);
    dlg.setFromTo(1, pages);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dlg.exec() != QDialog::Accepted) return;
    // Both stay 0 unless a page range was chosen, which PrintToPrinter takes as all pages.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    PrintToPrinter(printer, src, from, to);
}

void OnFilePrintPreview(CVaroView& view)
{
    PrintSources src = SourcesOf(view);
    QPrintPreviewDialog dlg(&SharedPrinter(), &view);
    if (auto* w = dlg.findChild<QPrintPreviewWidget*>()) w->setViewMode(QPrintPreviewWidget::SinglePageView);
    // Large enough to read: most of the screen's height, a page's width across.
    if (QScreen* screen = view.window()->screen()) {
        const QRect avail = screen->availableGeometry();
        // On a free area of 1920 by 1080 this gives a height of 972 and a width of 1215.
        const int height = avail.height() * 9 / 10;
        dlg.resize(qMin(avail.width() * 9 / 10, height * 5 / 4), height);
    }
    // Through the dialog's own action, so that its tool bar shows the choice.
    if (auto* fitWidth = dlg.findChild<QAction*>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto* w = dlg.findChild<QPrintPreviewWidget*>())
        w->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The preview asks for painting again whenever its layout changes, so the handler renders all
    // pages each time. It has to be connected before exec().
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [src](QPrinter* printer) { PrintToPrinter(*printer, src, 0, 0); });
    dlg.exec();
}

void OnFilePrintSetup(QWidget* parent)
{
    QPrintDialog dlg(&SharedPrinter(), parent);
    dlg.setWindowTitle(QObject::tr("Print Setup"));
    dlg.exec();  // the choice stays in the shared printer
}

// Prints all pages without a dialog, on a printer of its own, so the shared set-up is neither used
// nor changed. A name ending in ".pdf" is taken as an output file, another name as an installed
// printer, and an empty one as the default printer.
bool PrintDocumentDirect(CVaroView& view, const QString& printerName, QString* error)
{
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    if (printerName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QFileInfo(printerName).absoluteFilePath());
    } else if (!printerName.isEmpty()) {
        QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        if (info.isNull()) {
            if (error) *error = QStringLiteral("%1: no such printer").arg(printerName);
            return false;
        }
        printer.reset(new QPrinter(info, QPrinter::HighResolution));
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        if (error) *error = QStringLiteral("no default printer is installed");
        return false;
    }
    return PrintToPrinter(*printer, SourcesOf(view), 0, 0, error);
}

}  // namespace varo
