/*
 * Writes a single image, or one image per radio built from a table of values, to the radios on
 * several ports at once and shows a table row per port. OnStart checks the port list, the trace
 * and the values, then hands the buffers to a FleetTransfer whose workers run beside the user
 * interface. OnTimer polls their state while they run, and ShowResults ends a run, whether it
 * finished or was cancelled through reject. Index i stands for the same port in the port list, the
 * images, the value cells, the transfer's radios and the table rows, so their order must stay the
 * same.
 */
#include "dialogs/FleetDlg.h"

#include "channels/ChannelEdit.h"
#include "common/CommandIds.h"
#include "common/Contrast.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/ProgramSettings.h"
#include "configuration/Configuration.h"
#include "configuration/UnitValues.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "link/FleetTransfer.h"
#include "link/FrameTrace.h"
#include "link/PortMap.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace varo {

// The image is copied twice: into m_image for a run with the same data everywhere, and into m_base
// as the document the values per radio are applied to. Later edits of doc therefore do not change
// what this dialog writes.
FleetDlg::FleetDlg(const CVaroDoc& doc, const std::string& settingsPath, ValuesChooser chooseValues,
                   QWidget* parent)
    : QDialog(parent), m_image(doc.Image(), doc.Image() + ImageSize), m_settingsPath(settingsPath),
      m_base(std::make_unique<CVaroDoc>()), m_chooseValues(std::move(chooseValues))
{
    std::memcpy(m_base->Image(), doc.Image(), ImageSize);
    m_base->DeriveBandLimits();
    setObjectName(QStringLiteral("FleetDlg"));
    setWindowTitle(LangText("IDS_FLEET_TITLE"));
    auto* portsLabel = new QLabel(LangText("IDS_FLEET_PORTS"), this);
    m_ports = new QLineEdit(this);
    m_ports->setObjectName(QStringLiteral("Ports"));
    const ProgramSettings settings(settingsPath);
    m_ports->setText(QString::number(settings.Com()));
    portsLabel->setBuddy(m_ports);
    m_verify = new QCheckBox(LangText("IDS_VERIFY_AFTER_WRITE"), this);
    m_verify->setChecked(settings.Verify());
    // Connected after setChecked, so that loading the stored setting does not emit verifyChosen as
    // if the user had clicked.
    connect(m_verify, &QCheckBox::toggled, this, &FleetDlg::verifyChosen);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({LangText("IDS_FLEET_PORT"), LangText("IDS_FLEET_DEVICE"),
                                        LangText("IDS_FLEET_PROGRESS"), LangText("IDS_FLEET_RESULT")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // A failure text longer than its cell wraps in its row (rows grow to fit).
    m_table->setWordWrap(true);
    m_table->setMinimumSize(620, 240);
    m_values = new QPushButton(LangText("IDS_FLEET_VALUES"), this);
    m_values->setObjectName(QStringLiteral("ValuesPerRadio"));
    connect(m_values, &QPushButton::clicked, this, &FleetDlg::OnValues);
    m_start = new QPushButton(LangText("IDS_FLEET_START"), this);
    m_start->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(m_cancel, IDC_CANCEL);
    connect(m_start, &QPushButton::clicked, this, &FleetDlg::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, &FleetDlg::reject);

    auto* portsRow = new QHBoxLayout;
    portsRow->addWidget(portsLabel);
    portsRow->addWidget(m_ports, 1);
    portsRow->addWidget(m_verify);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_values);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(portsRow);
    layout->addWidget(m_message);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    RelabelDialog(this, IDD_FLEET);
    SetSpokenName(m_table, LangText("IDS_A11Y_FLEET_TABLE"));
    // Taken after RelabelDialog, which may change the text. ShowResults puts another text on the
    // button and OnStart restores this one.
    m_cancelText = m_cancel->text();

    // Every 50 ms, about 20 times a second, the rows are refreshed from the workers' state; the
    // timer runs only during a transfer.
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &FleetDlg::OnTimer);
}

FleetDlg::~FleetDlg()
{
    m_timer.stop();
    m_fleet.reset();  // cancels and joins every worker before the trace goes
}

bool FleetDlg::Running() const
{
    // No transfer exists before the first start or after ClearResults, and that counts as not
    // running.
    return m_fleet && m_fleet->Running();
}

void FleetDlg::OnStart()
{
    // ClearResults below destroys the transfer, so a start during a run has to end here.
    if (Running()) return;
    std::vector<int> ports;
    std::string error;
    // A run refused, or prepared anew, shows no result of an earlier one.
    ClearResults();
    if (!ParsePortList(U8(m_ports->text()), ports, error)) {
        m_message->setText(LangText("IDS_FLEET_BADPORTS") + QLatin1Char(' ') + U8(error));
        return;
    }
    // The workers were given a plain pointer to the trace, so it may go only after ClearResults
    // has destroyed the transfer that used it.
    m_trace.reset();
    const std::string tracePath = TraceSettingPath(m_settingsPath);
    // An empty path means no trace is wanted: m_trace stays null and the run goes ahead. A trace
    // that is wanted but cannot be opened refuses the run before any worker starts.
    if (!tracePath.empty()) {
        m_trace = std::make_unique<FrameTrace>();
        if (!m_trace->Open(tracePath, error)) {
            m_trace.reset();
            m_message->setText(LangText("IDS_ERROR_TRACE") + QLatin1Char(' ') + U8(error));
            return;
        }
    }
    // The values per radio are checked against the ports as they are now.
    if (!m_valuesText.empty() && !CheckValues(ports)) return;
    // With a table of values the label already holds the notes of CheckValues, which stay readable
    // during the run.
    if (m_valuesText.empty()) m_message->clear();
    // Created before ShowRows, which reads the device names from it.
    m_fleet = std::make_unique<FleetTransfer>(ports, m_settingsPath);
    ShowRows(ports);
    // The buffers are filled before Start, because the workers run from then on. While no table
    // has been chosen m_images is empty and nothing is copied here.
    for (size_t i = 0; i < m_images.size() && i < m_fleet->Count(); ++i)
        m_fleet->Radio(i).m_buffer = m_images[i];
    // Either the common image is passed, or null when the radios' own buffers were filled above.
    // m_image and m_trace are passed as plain pointers and must stay unchanged until the workers
    // have ended.
    m_fleet->Start(0, m_valuesText.empty() ? m_image.data() : nullptr, m_verify->isChecked(), m_trace.get());
    m_cancel->setText(m_cancelText);
    // The inputs are locked because they describe the run in progress; ShowResults unlocks them.
    m_start->setEnabled(false);
    m_ports->setEnabled(false);
    m_verify->setEnabled(false);
    m_values->setEnabled(false);
    m_timer.start();
}

// Keeps the text of the table, not just the images made from it, so that OnStart can check it
// again when the port list has been edited in between.
void FleetDlg::OnValues()
{
    if (Running() || !m_chooseValues) return;
    const QString path = m_chooseValues();
    // A cancelled choice leaves the earlier table and the rows on screen as they were.
    if (path.isEmpty()) return;
    ClearResults();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(U8(path), MaxConfigurationBytes + 1, bytes, error)) {
        m_message->setText(U8(error));
        return;
    }
    m_valuesPath = U8(path);
    m_valuesText.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<int> ports;
    // The table is already stored here, so after a bad port list the user only corrects the ports
    // and presses Start.
    if (!ParsePortList(U8(m_ports->text()), ports, error)) {
        m_message->setText(LangText("IDS_FLEET_BADPORTS") + QLatin1Char(' ') + U8(error));
        return;
    }
    m_fleet.reset();
    if (CheckValues(ports)) ShowRows(ports);
}

// Destroying the transfer cancels and joins its workers, so callers first make sure that none is
// running. Transfer() returns null from here until the next start.
void FleetDlg::ClearResults()
{
    m_fleet.reset();
    m_table->setRowCount(0);
}

// Builds m_images from the base document and the table, and keeps the keys and cells for ShowRows.
// All notes go to the message label, also when the check succeeds.
bool FleetDlg::CheckValues(const std::vector<int>& ports)
{
    const UnitTable table = ReadUnitTable(m_valuesText, ports);
    std::vector<ConfigNote> notes;
    const bool ok = UnitImages(*m_base, table, ReadChannelLocks(ProgramSettings(m_settingsPath)),
                               LoadConfigVocabulary(), m_images, notes);
    m_valueKeys = table.keys;
    m_valueCells.clear();
    for (const UnitRow& row : table.rows) {
        // Sorts the row's values into the order of the keys. With keys A and B, a row that holds
        // only B = 5 becomes an empty cell followed by 5.
        std::vector<std::string> cells(m_valueKeys.size());
        for (const auto& [key, value] : row.cells)
            for (size_t k = 0; k < m_valueKeys.size(); ++k)
                if (m_valueKeys[k] == key) cells[k] = value;
        m_valueCells.push_back(std::move(cells));
    }
    QStringList lines;
    for (const ConfigNote& n : notes)
        lines << U8(ConfigNoteText(m_valuesPath, n));
    // A refused table leaves no images behind, but its text stays, so the next start checks it
    // again and is refused while the problem lasts.
    if (!ok) {
        lines << LangText("IDS_CLI_CONFIG_REFUSED");
        m_images.clear();
    }
    m_message->setText(lines.join(QLatin1Char('\n')));
    return ok;
}

void FleetDlg::ShowRows(const std::vector<int>& ports)
{
    // The four fixed columns come first and one column per key follows: three keys make 7 columns,
    // with the values in columns 4 to 6.
    m_table->setColumnCount(ColumnFirstValue + int(m_valueKeys.size()));
    QStringList headings{LangText("IDS_FLEET_PORT"), LangText("IDS_FLEET_DEVICE"),
                         LangText("IDS_FLEET_PROGRESS"), LangText("IDS_FLEET_RESULT")};
    for (const std::string& key : m_valueKeys)
        headings << U8(key);
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setRowCount(int(ports.size()));
    for (size_t i = 0; i < ports.size(); ++i) {
        const int row = int(i);
        // Without a transfer, as when OnValues shows the rows, the device column stays empty.
        const FleetRadio* r = m_fleet && i < m_fleet->Count() ? &m_fleet->Radio(i) : nullptr;
        m_table->setItem(row, ColumnPort, new QTableWidgetItem(QStringLiteral("COM%1").arg(ports[i])));
        m_table->setItem(row, ColumnDevice, new QTableWidgetItem(r ? U8(r->m_device) : QString()));
        auto* bar = new QProgressBar(m_table);
        bar->setRange(0, 100);
        bar->setValue(0);
        m_table->setCellWidget(row, ColumnProgress, bar);
        // An empty item is put in now because OnTimer and ShowResults use item() on this column
        // without a null check.
        m_table->setItem(row, ColumnResult, new QTableWidgetItem(QString()));
        for (size_t k = 0; k < m_valueKeys.size(); ++k) {
            // Without a table there are no key columns; the size check covers a port that has no
            // row of values.
            const QString value = i < m_valueCells.size() ? U8(m_valueCells[i][k]) : QString();
            m_table->setItem(row, ColumnFirstValue + int(k), new QTableWidgetItem(value));
        }
    }
    // Widths fixed for the run: the port column has room for the icon a failed
    // row gets, so nothing moves while results come in.
    m_table->resizeColumnToContents(ColumnPort);
    m_table->setColumnWidth(ColumnPort, m_table->columnWidth(ColumnPort) +
                                            style()->pixelMetric(QStyle::PM_SmallIconSize) +
                                            style()->pixelMetric(QStyle::PM_FocusFrameHMargin) * 2 + 4);
    m_table->resizeColumnToContents(ColumnDevice);
}

void FleetDlg::OnTimer()
{
    if (!m_fleet) return;
    for (size_t i = 0; i < m_fleet->Count(); ++i) {
        const FleetRadio& r = m_fleet->Radio(i);
        // Read once, so that both comparisons below judge the same state even if the worker moves
        // on meanwhile.
        const int state = r.m_job.m_state.load();
        QString text;
        if (r.m_finished.load())
            text = U8(FleetResultText(r));
        else if (state == TransferBlockWritten)
            text = LangText("IDS_PROMPT_WRITE");
        else if (state == TransferBlockVerified)
            text = LangText("IDS_PROMPT_VERIFY");
        if (auto* bar = qobject_cast<QProgressBar*>(m_table->cellWidget(int(i), ColumnProgress)))
            bar->setValue(r.m_job.m_progress.load());
        m_table->item(int(i), ColumnResult)->setText(text);
    }
    // Asked after the rows were refreshed. A worker that ends during the loop is not missed, since
    // ShowResults writes every result text again.
    if (!m_fleet->Running()) ShowResults();
}

// Ends a run for both OnTimer and reject: final texts and icons, the controls unlocked and the
// summary shown. It needs the transfer and the rows made by OnStart.
void FleetDlg::ShowResults()
{
    m_timer.stop();
    // The results and the trace are read only after all workers have been joined.
    m_fleet->Wait();
    int written = 0;
    for (size_t i = 0; i < m_fleet->Count(); ++i) {
        const FleetRadio& r = m_fleet->Radio(i);
        const int row = int(i);
        QString text = U8(FleetResultText(r));
        if (r.PartlyWritten()) text += QStringLiteral("; ") + LangText("IDS_FLEET_PARTLY");
        // Cause, then what to do about it.
        if (const std::string remedy = FleetRemedyText(r); !remedy.empty())
            text += QLatin1Char('\n') + U8(remedy);
        QTableWidgetItem* result = m_table->item(row, ColumnResult);
        result->setText(text);
        result->setToolTip(text);
        // A row that failed stands out: an icon on its port and the result in the
        // colour of errors; a cancelled one gets the warning sign.
        const bool ok = r.Succeeded();
        written += ok ? 1 : 0;
        // A negative result marks a cancelled radio, which gets the warning sign; other failures
        // get the critical one.
        const bool cancelled = r.Result() < 0;
        m_table->item(row, ColumnPort)
            ->setIcon(ok ? QIcon()
                         : style()->standardIcon(cancelled ? QStyle::SP_MessageBoxWarning
                                                           : QStyle::SP_MessageBoxCritical));
        result->setForeground(ok ? palette().brush(QPalette::Text) : QBrush(ErrorText(m_table->palette())));
        // The outcome is also kept as a bool on the item, so it can be read without parsing
        // translated text.
        result->setData(Qt::UserRole, ok);
    }
    m_table->resizeRowsToContents();
    m_start->setEnabled(true);
    m_ports->setEnabled(true);
    m_verify->setEnabled(true);
    m_values->setEnabled(true);
    QString message = LangText("IDS_FLEET_SUMMARY").arg(written).arg(m_fleet->Count());
    // Failed trace writing does not change the count of written radios; it only adds a line to the
    // summary.
    if (m_trace && m_trace->Failed())
        message += QLatin1Char('\n') + U8(TraceWriteFailureText(m_trace->Failure()));
    m_message->setText(message);
    // Every worker has ended: the button no longer cancels anything.
    m_cancel->setText(LangText("IDS_FLEET_CLOSE"));
}

// The Escape key arrives here as well as the button. During a run the first press cancels and
// shows the results, and another one closes the dialog.
void FleetDlg::reject()
{
    if (Running()) {
        // Each worker ends after its current block or handshake try; all are waited
        // for, so no worker outlives what it uses.
        m_fleet->Cancel();
        ShowResults();
        return;
    }
    m_timer.stop();
    QDialog::reject();
}

}  // namespace varo
