/*
 * Runs a Station over a list of ports and shows how each port is doing. OnStart checks the inputs,
 * builds a StationSetup, opens the station and starts it; the workers' reports are then queued to
 * the window's thread, where OnEvent adds log lines and messages. Tiles and counts aren't built
 * from those reports: OnTimer polls the station for them, every 200 ms and after each report.
 * OnTimer also notices the end of a run and calls Ended, which unlocks the inputs. m_station stays
 * set after a run, so its last state can still be read, until the next start replaces it.
 */
#include "dialogs/StationDlg.h"

#include "channels/ChannelEdit.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "configuration/Configuration.h"
#include "configuration/UnitValues.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "link/FleetTransfer.h"
#include "link/PortMap.h"
#include "link/Station.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace varo {

namespace {

constexpr int TilesPerRow = 4;
// Finished radios trim the on-screen list to this many lines; the log file isn't affected.
constexpr int LinesKept = 8;

// The tile's colour says the step at a glance: done green, failed red, absent grey.
QString TileStyle(StationStep step)
{
    // The selector names the frame's object name, so the background applies to the tile itself and
    // not to the labels and bar inside it. ShowTiles must set the same name.
    switch (step) {
    case StationStep::Done: return QStringLiteral("QFrame#StationTile { background: #c8f0c8; }");
    case StationStep::Failed: return QStringLiteral("QFrame#StationTile { background: #f4c4c4; }");
    case StationStep::Absent:
    case StationStep::CannotOpen:
    case StationStep::NoRow: return QStringLiteral("QFrame#StationTile { background: #dddddd; }");
    default: return QStringLiteral("QFrame#StationTile { background: #f4f4f4; }");
    }
}

QString FileName(const std::string& path)
{
    return QFileInfo(U8(path)).fileName();
}

}  // namespace

StationDlg::StationDlg(const CVaroDoc& doc, const std::string& settingsPath, RosterChooser chooseRoster,
                       QWidget* parent)
    : QDialog(parent), m_base(std::make_unique<CVaroDoc>()), m_settingsPath(settingsPath),
      m_chooseRoster(std::move(chooseRoster))
{
    // The window works on its own copy of the image, so edits to the document after this point
    // don't reach the radios. Only the image is copied, so the band limits have to be derived
    // again from it, and the template's name below is read from doc rather than m_base.
    std::memcpy(m_base->Image(), doc.Image(), ImageSize);
    m_base->DeriveBandLimits();
    setObjectName(QStringLiteral("StationDlg"));
    setWindowTitle(LangText("IDS_STATIONDLG_TITLE"));

    m_template = new QLabel(
        LangText("IDS_STATIONDLG_TEMPLATE") + QLatin1Char(' ') +
            (doc.PathName().empty() ? LangText("IDS_STATIONDLG_UNTITLED") : FileName(doc.PathName())),
        this);
    auto* portsLabel = new QLabel(LangText("IDS_STATIONDLG_PORTS"), this);
    m_ports = new QLineEdit(this);
    m_ports->setObjectName(QStringLiteral("Ports"));
    // Starts with the port stored in the settings; the user can replace it with a list.
    m_ports->setText(QString::number(ProgramSettings(settingsPath).Com()));
    portsLabel->setBuddy(m_ports);
    m_rosterButton = new QPushButton(LangText("IDS_STATIONDLG_ROSTER"), this);
    m_rosterButton->setObjectName(QStringLiteral("Roster"));
    m_roster = new QLabel(LangText("IDS_STATIONDLG_NOROSTER"), this);
    auto* logLabel = new QLabel(LangText("IDS_STATIONDLG_LOG"), this);
    m_log = new QLineEdit(this);
    m_log->setObjectName(QStringLiteral("Log"));
    logLabel->setBuddy(m_log);
    m_changedOnly = new QCheckBox(LangText("IDS_STATIONDLG_CHANGEDONLY"), this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    auto* tiles = new QWidget(this);
    m_tileGrid = new QGridLayout(tiles);
    m_counts = new QLabel(this);
    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("LogLines"));
    SetSpokenName(m_lines, LangText("IDS_A11Y_STATION_LOG"));
    m_lines->setMinimumHeight(120);
    m_start = new QPushButton(LangText("IDS_STATIONDLG_START"), this);
    m_start->setDefault(true);
    m_stop = new QPushButton(LangText("IDS_STATIONDLG_STOP"), this);
    m_stop->setEnabled(false);
    m_close = new QPushButton(LangText("IDS_FLEET_CLOSE"), this);
    connect(m_start, &QPushButton::clicked, this, &StationDlg::OnStart);
    connect(m_stop, &QPushButton::clicked, this, &StationDlg::OnStop);
    connect(m_close, &QPushButton::clicked, this, &StationDlg::reject);
    connect(m_rosterButton, &QPushButton::clicked, this, &StationDlg::OnRoster);

    auto* inputs = new QGridLayout;
    inputs->addWidget(m_template, 0, 0, 1, 3);
    inputs->addWidget(portsLabel, 1, 0);
    inputs->addWidget(m_ports, 1, 1, 1, 2);
    inputs->addWidget(m_rosterButton, 2, 0);
    inputs->addWidget(m_roster, 2, 1, 1, 2);
    inputs->addWidget(logLabel, 3, 0);
    inputs->addWidget(m_log, 3, 1, 1, 2);
    inputs->addWidget(m_changedOnly, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_counts, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(m_message);
    layout->addWidget(tiles, 1);
    layout->addWidget(m_lines);
    layout->addLayout(buttons);
    setMinimumWidth(640);

    // Only sets the pace; the timer runs from OnStart until Ended.
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &StationDlg::OnTimer);
}

StationDlg::~StationDlg()
{
    m_timer.stop();
    m_station.reset();  // stops and joins every worker; their queued reports die with us
}

// False both before the first start and after a run has ended, although m_station is still set in
// the second case.
bool StationDlg::Running() const
{
    return m_station && m_station->Running();
}

// i must be from 0 to TileCount() - 1; it isn't checked. The result is the title, a colon and the
// step text, which may hold a second line with details, as in "COM3: " followed by the step.
QString StationDlg::TileText(int i) const
{
    const Tile& t = m_tiles[size_t(i)];
    return t.title->text() + QStringLiteral(": ") + t.text->text();
}

void StationDlg::OnRoster()
{
    // The roster is read at the start of a run, so a new choice is ignored while one is going.
    // Cancelling the chooser keeps the roster chosen before.
    if (Running() || !m_chooseRoster) return;
    const QString path = m_chooseRoster();
    if (path.isEmpty()) return;
    m_rosterPath = U8(path);
    m_roster->setText(FileName(m_rosterPath));
}

void StationDlg::OnStart()
{
    // The slot is public and can be called without the button, so the disabled button alone
    // wouldn't prevent a second run.
    if (Running()) return;
    std::vector<int> ports;
    std::string error;
    if (!ParsePortList(U8(m_ports->text()), ports, error)) {
        m_message->setText(LangText("IDS_FLEET_BADPORTS") + QLatin1Char(' ') + U8(error));
        return;
    }
    // Every input is checked before the first radio is touched.
    StationSetup setup;
    UnitTable table;
    // Without a roster the rows are made from the template alone, and StationRows gets a null
    // table.
    setup.roster = !m_rosterPath.empty();
    if (setup.roster) {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(m_rosterPath, MaxConfigurationBytes + 1, bytes, error)) {
            m_message->setText(U8(error));
            return;
        }
        table =
            ReadRoster(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ports);
    }
    // Notes are shown whether or not the rows are accepted: a refusal adds its own line after
    // them, and a successful start leaves them in the message.
    std::vector<ConfigNote> notes;
    const bool ok = StationRows(*m_base, setup.roster ? &table : nullptr,
                                ReadChannelLocks(ProgramSettings(m_settingsPath)), LoadConfigVocabulary(),
                                setup.rows, notes);
    QStringList lines;
    for (const ConfigNote& n : notes)
        lines << U8(ConfigNoteText(m_rosterPath, n));
    // Two cases stop here: StationRows refused the input, or it accepted it but produced no row.
    // The second gets an extra line, since there may be no note to explain it.
    if (!ok || setup.rows.empty()) {
        if (ok) lines << LangText("IDS_STATION_EMPTYROSTER");
        lines << LangText("IDS_CLI_CONFIG_REFUSED");
        m_message->setText(lines.join(QLatin1Char('\n')));
        return;
    }
    // Each number is paired with the device path the settings map it to, so a changed mapping
    // takes effect at the next start.
    for (int n : ports)
        setup.ports.push_back({n, PortDevicePath(n, m_settingsPath)});
    setup.logPath = U8(m_log->text().trimmed());
    setup.changedOnly = m_changedOnly->isChecked();
    // The station of the last run is destroyed before the new one is created, so the two never
    // exist together. The new one moves into m_station only once Open has succeeded; after a
    // failure m_station is null, Running() is false and the inputs stay enabled.
    m_station.reset();
    auto station = std::make_unique<Station>(setup);
    if (!station->Open(error)) {
        lines << U8(error);
        m_message->setText(lines.join(QLatin1Char('\n')));
        return;
    }
    m_message->setText(lines.join(QLatin1Char('\n')));
    m_station = std::move(station);
    m_lines->clear();
    // Needs m_station, and comes before Start so that the tiles exist when the first report is
    // handled.
    ShowTiles();
    // Reports come on the workers' threads; the window takes them on its own.
    m_station->Start([this](const StationEvent& e) {
        // The event is captured by value because the lambda runs later, when the worker's
        // reference may no longer be valid. Being queued, the call doesn't make the worker wait
        // for the window, which lets reject() block in Wait() without a deadlock.
        QMetaObject::invokeMethod(
            this, [this, e] { OnEvent(e); }, Qt::QueuedConnection);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{m_ports, m_rosterButton, m_log, m_changedOnly, m_start})
        w->setEnabled(false);
    m_stop->setEnabled(true);
    m_stop->setFocus();
    m_timer.start();
    // Fills the new tiles at once instead of leaving them blank for the first 200 ms. It comes
    // after the inputs are locked, so that if the station has already ended, Ended can unlock them
    // again.
    OnTimer();
}

void StationDlg::OnStop()
{
    // The inputs stay locked here; they come back when OnTimer finds that the station no longer
    // runs.
    if (m_station) m_station->Stop();
    m_stop->setEnabled(false);
}

void StationDlg::reject()
{
    // Closing stops the station and blocks this thread until its workers are done. Ended then
    // stops the timer and resets the buttons, so the dialog isn't left in its running state if it
    // is shown again.
    if (m_station) {
        m_station->Stop();
        m_station->Wait();
        Ended();
    }
    QDialog::reject();
}

void StationDlg::ShowTiles()
{
    // Deleting a frame also deletes its labels, bar and layout, which are its children, and takes
    // it out of the grid. The pointers in Tile dangle from then on, hence the clear right after.
    for (Tile& t : m_tiles)
        delete t.frame;
    m_tiles.clear();
    // Tile i belongs to port i of the station; OnTimer relies on this order.
    for (size_t i = 0; i < m_station->PortCount(); ++i) {
        Tile t;
        t.frame = new QFrame;
        t.frame->setObjectName(QStringLiteral("StationTile"));
        t.frame->setFrameShape(QFrame::StyledPanel);
        t.frame->setMinimumWidth(140);
        t.title = new QLabel(QStringLiteral("COM%1").arg(m_station->Port(i).number), t.frame);
        QFont bold = t.title->font();
        bold.setBold(true);
        t.title->setFont(bold);
        t.text = new QLabel(t.frame);
        t.text->setWordWrap(true);
        t.bar = new QProgressBar(t.frame);
        t.bar->setRange(0, 100);
        auto* box = new QVBoxLayout(t.frame);
        box->addWidget(t.title);
        box->addWidget(t.text, 1);
        box->addWidget(t.bar);
        // Fills the grid row by row: with four tiles per row, i = 5 lands in row 1, column 1.
        // Adding the frame to the grid also gives it a parent, which it was created without.
        m_tileGrid->addWidget(t.frame, int(i) / TilesPerRow, int(i) % TilesPerRow);
        m_tiles.push_back(t);
    }
}

void StationDlg::OnTimer()
{
    if (!m_station) return;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const Station::PortView v = m_station->Port(i);
        Tile& t = m_tiles[i];
        QString text = U8(StationStepText(v.step));
        if (!v.text.empty()) text += QLatin1Char('\n') + U8(v.text);
        // Style and spoken name are set only when the text changes, which avoids restyling every
        // tile five times a second. The colour therefore follows a new step only because the
        // step's wording is part of the text compared.
        if (t.text->text() != text) {
            t.text->setText(text);
            t.frame->setStyleSheet(TileStyle(v.step));
            t.frame->setAccessibleName(t.title->text() + QStringLiteral(": ") + text);
        }
        // The bar is shown only in the steps that move data; in the others it is hidden, though
        // its value is still set.
        const bool busy = v.step == StationStep::Reading || v.step == StationStep::Writing ||
                          v.step == StationStep::Verifying;
        t.bar->setVisible(busy);
        t.bar->setValue(v.progress);
    }
    m_counts->setText(
        U8(FillLangArgs(GetLangText("IDS_STATIONDLG_COUNTS"),
                        {std::to_string(m_station->DoneCount()), std::to_string(m_station->FailedCount())})));
    // A run that ends by itself is noticed here, as is one ended by Stop. Reports still queued
    // after that come through here again, so Ended can run more than once for the same station.
    if (!m_station->Running()) Ended();
}

void StationDlg::Ended()
{
    m_timer.stop();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ports, m_rosterButton, m_log, m_changedOnly, m_start})
        w->setEnabled(true);
    m_stop->setEnabled(false);
    // The station has finished or been waited for by now, so this shouldn't hold the window up for
    // long. The object is kept because the tiles and counts are still read from it.
    if (m_station) m_station->Wait();
}

void StationDlg::OnEvent(const StationEvent& e)
{
    switch (e.kind) {
    case StationEvent::Kind::Finished: {
        const StationRecord& r = e.record;
        QString line = U8(r.time) + QStringLiteral("  COM%1  ").arg(r.port) +
                       QString::fromUtf8(StationResultWord(r.result));
        // Row numbers count from 1 here; with 0 or less the line leaves out both the row and its
        // values.
        if (r.row > 0)
            line += QStringLiteral("  ") + LangText("IDS_STATION_ROW") + QLatin1Char(' ') +
                    QString::number(r.row) +
                    (r.values.empty() ? QString() : QStringLiteral(": ") + U8(r.values));
        if (!r.cause.empty()) line += QStringLiteral("  ") + U8(r.cause);
        m_lines->addItem(line);
        // The oldest line is at the top and goes first: a ninth line removes item 0. takeItem
        // hands the item over to the caller, so it must be deleted here.
        while (m_lines->count() > LinesKept)
            delete m_lines->takeItem(0);
        m_lines->scrollToBottom();
        // Done or failed, someone has to swap the radio.
        ++m_alerts;
        // alert has no effect while the window is active, so the beep is what calls the user then.
        QApplication::alert(this);
        QApplication::beep();
        break;
    }
    // Adds a line only; no alert is raised and m_alerts doesn't change.
    case StationEvent::Kind::AlreadyDone:
        m_lines->addItem(QStringLiteral("COM%1  ").arg(e.port) + U8(e.text));
        break;
    case StationEvent::Kind::RosterUsedUp: m_message->setText(LangText("IDS_STATION_USEDUP")); break;
    case StationEvent::Kind::CountReached: m_message->setText(LangText("IDS_STATION_COUNTREACHED")); break;
    case StationEvent::Kind::LogFailed:
        m_message->setText(LangText("IDS_STATION_LOGFAILED") + QLatin1Char(' ') + U8(e.text));
        break;
    // Carries nothing to add to the list; the refresh below shows the new step.
    case StationEvent::Kind::Step: break;
    }
    // Brings tiles and counts up to date with the report without waiting for the next tick. It
    // does nothing when m_station is null, as after a failed start.
    OnTimer();
}

}  // namespace varo
