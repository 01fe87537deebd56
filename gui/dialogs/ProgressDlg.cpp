#include "dialogs/ProgressDlg.h"

#include "dialogs/ConnectionCheckDlg.h"

#include "common/CommandIds.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "document/VaroDoc.h"
#include "link/ConnectionCheck.h"
#include "link/FrameTrace.h"
#include "link/PortAccess.h"
#include "link/SerialPort.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace varo {

CProgressDlg::CProgressDlg(bool read, CVaroDoc& doc, SerialPort& port, QWidget* parent)
    : QDialog(parent), m_read(read), m_doc(doc), m_port(port)
{
    m_status = new QLabel(this);
    // A status line of fixed size, as in the dialog's design: the failure texts are
    // long, and a shown dialog does not grow with its label, so they wrap inside it.
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setMinimumWidth(360);
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 3);
    SetCtrlId(m_status, IDC_PROGRESS_TEXT);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    SetCtrlId(m_bar, IDC_PROGRESS_BAR);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    SetCtrlId(m_ok, IDC_OK);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(m_cancel, IDC_CANCEL);
    connect(m_ok, &QPushButton::clicked, this, &CProgressDlg::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CProgressDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    if (!read) {
        m_verify = new QCheckBox(this);
        m_verify->setObjectName(QStringLiteral("VerifyAfterWriting"));
        m_verify->setChecked(ProgramSettings().Verify());
        connect(m_verify, &QCheckBox::toggled, this, &CProgressDlg::verifyChosen);
        layout->addWidget(m_verify);
    }
    layout->addLayout(buttons);

    RelabelDialog(this, IDD_PROGRESS);
    if (m_verify) m_verify->setText(LangText("IDS_VERIFY_AFTER_WRITE"));
    setWindowTitle(LangText(read ? "IDS_READDATA" : "IDS_WRITEDATA"));
    if (!read) {
        // A write replaces all the radio holds: the dialog says with what, and where.
        const TransferPort first = PortsFromSettings(ProgramSettings(), false).first;
        SetStatus(
            LangText("IDS_WRITE_CONFIRM").arg(first.number).arg(U8(first.device), U8(doc.DisplayName())));
    }
    m_bar->setRange(0, 1024);
    m_bar->setValue(0);

    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &CProgressDlg::OnTimer);
    // However the dialog closes, the command has ended: done, failed or cancelled.
    connect(this, &QDialog::finished, this, [this] {
        const char* key = m_succeeded ? (m_read           ? "IDS_READ_DONE"
                                         : m_job.m_verify ? "IDS_WRITE_VERIFIED"
                                                          : "IDS_WRITE_DONE")
                          : m_failed  ? (m_read ? "IDS_READ_FAILED_LINE" : "IDS_WRITE_FAILED_LINE")
                                      : (m_read ? "IDS_READ_CANCELLED" : "IDS_WRITE_CANCELLED");
        // The port the radio answered on: the one a search found, or the stored one.
        const int com = m_foundOn > 0 ? m_foundOn : ProgramSettings().Com();
        emit transferEnded(QString::fromLatin1(key), com,
                           QTime::currentTime().toString(QStringLiteral("HH:mm")));
    });
}

CProgressDlg::~CProgressDlg()
{
    m_job.m_cancel = 1;
    StopTransfer();
}

QString CProgressDlg::StatusText() const
{
    return m_status->text();
}

void CProgressDlg::SetStatus(const QString& text)
{
    m_status->setText(text);
}

void CProgressDlg::StopTransfer()
{
    m_timer.stop();
    // The worker owns the port, the job and the buffer until it has returned.
    if (m_worker.joinable()) m_worker.join();
    m_port.Close();
    // Once, when the transfer has ended.
    if (const int found = m_job.m_radioFoundOn.exchange(-1); found > 0) {
        m_foundOn = found;
        emit portFound(found);
    }
    // Said once, when the transfer has ended: it went on without the trace.
    if (m_trace && m_trace->WriteFailed())
        emit traceFailed(U8(TraceWriteFailureText(m_trace->WriteFailure())));
    m_trace.reset();
    if (m_verify) m_verify->setEnabled(true);
}

void CProgressDlg::OnOK()
{
    if (m_worker.joinable()) return;
    m_succeeded = m_failed = false;
    m_trace = std::make_unique<SettingsTrace>(m_port, g_settingsPath,
                                              "COM" + std::to_string(ProgramSettings().Com()));
    if (!m_trace->Ok()) {
        // Asked for but impossible: said before anything goes to the radio.
        QtPrompts(this).Notify("IDS_ERROR", "IDS_ERROR_TRACE", PromptIcon::Error, "\n" + m_trace->Error());
        m_trace.reset();
        return;
    }
    m_doc.FixUpImage();
    std::memcpy(m_buffer, m_doc.Image(), sizeof m_buffer);
    m_port.SetBaud(TransferBaud);
    m_job.Reset(&m_port, PortsFromSettings(ProgramSettings()), m_read ? 1 : 0, m_buffer);
    m_job.m_verify = m_verify && m_verify->isChecked();
    m_foundOn = -1;
    SetStatus(LangText(m_read ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE"));
    m_worker = std::thread([job = &m_job] { RunTransfer(*job); });
    m_ok->setEnabled(false);
    // The choice belongs to the transfer that started; a change now would be stored
    // as the setting without having been applied.
    if (m_verify) m_verify->setEnabled(false);
    m_timer.start();
}

void CProgressDlg::accept()
{
    OnOK();
}

std::string CProgressDlg::TriedDevice() const
{
    const int found =
        m_job.m_radioFoundOn.load() > 0 ? m_job.m_radioFoundOn.load() : m_job.m_foundPort.load();
    const std::string device = found > 0 ? m_job.m_ports.DeviceOf(found) : std::string();
    return device.empty() ? m_job.m_ports.first.device : device;
}

void CProgressDlg::CheckConnectionNow()
{
    CheckRequest request;
    request.settingsPath = g_settingsPath;
    ConnectionCheckDlg dlg(request, this);
    dlg.exec();
}

void CProgressDlg::reject()
{
    m_job.m_cancel = 1;
    StopTransfer();
    QDialog::reject();
}

bool CProgressDlg::AskKeepSkippedRead()
{
    const std::string text = GetLangText("IDS_WARN_SKIPPED") + "\n" + BlockListText(m_job.SkippedBlocks()) +
                             "\n\n" + GetLangText("IDS_ASK_KEEP_SKIPPED");
    QtPrompts::Box box{LangText("IDS_PROMPT"), U8(text), PromptIcon::Warning,
                       QMessageBox::Yes | QMessageBox::No};
    box.defaultButton = QMessageBox::No;
    return QtPrompts::ShowBox(this, box) == QMessageBox::Yes;
}

void CProgressDlg::OnTimer()
{
    const int state = m_job.m_state.load();
    const int progress = m_job.m_progress.load();
    // The pane follows the search. The port opened is set only for the short time
    // between a port opening and the radio identifying itself, which a 20 ms tick can miss;
    // while the state is 11 the progress is the port being tried as well.
    // Port numbers start at 1: a progress of 0 is the first block's percentage,
    // written just before the state leaves 11.
    const bool searching = state == TransferSearching && m_job.m_state.load() == TransferSearching;
    if ((m_job.m_foundPort.load() > 0 || searching) && progress > 0) emit portTried(progress);
    switch (state) {
    case TransferIdle: break;
    case TransferNoConnection:
    case TransferShortIdent: {
        StopTransfer();
        m_failed = true;
        // When the chosen port could not even be opened, the system's reason tells
        // the user what to do (join the device's group, close the other program,
        // plug the cable in). The worker has ended, so the probe is free to open it.
        // Said first: it is the cause of the text about the radio that follows.
        std::string why;
        if (state == TransferNoConnection && !m_port.IsOpen())
            why = PortOpenProblem(m_job.m_ports.first.number, g_settingsPath);
        // The cause naming the port and device, then what to do; "Check connection"
        // looks at every device and the system for the reason.
        const std::string text = !why.empty() ? why + "\n\n" + GetLangText("IDS_ERROR_PORTCONN")
                                 : state == TransferNoConnection
                                     ? NoAnswerAdviceText(m_job.m_ports, TriedDevice())
                                     : TransferFailureAdvice(state, TriedDevice()).Text();
        QtPrompts::Box box{LangText("IDS_ERROR"), U8(text), PromptIcon::Error,
                           QMessageBox::Ok | QMessageBox::Help};
        box.buttonTexts = {{QMessageBox::Help, LangText("IDS_CHECK_BUTTON")}};
        box.defaultButton = QMessageBox::Ok;
        if (QtPrompts::ShowBox(this, box) == QMessageBox::Help) CheckConnectionNow();
        done(QDialog::Accepted);
        break;
    }
    case TransferBlockRead:
    case TransferBlockWritten:
        SetStatus(LangText(m_read ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE") +
                  QStringLiteral(" %1%").arg(progress));
        m_bar->setValue(progress * 1024 / 100);
        break;
    case TransferBlockVerified:
        SetStatus(LangText("IDS_PROMPT_VERIFY") + QStringLiteral(" %1%").arg(progress));
        m_bar->setValue(progress * 1024 / 100);
        break;
    case TransferReadIncomplete:
    case TransferWriteFailed:
        StopTransfer();
        m_failed = true;
        if (m_job.VerifyFailed()) {
            // The status line has room for a few lines: the first blocks name the place.
            constexpr size_t Shown = 12;
            SetStatus(U8(VerifyFailureText(m_job, Shown)));
        } else
            SetStatus(
                LangText(state == TransferReadIncomplete ? "IDS_PROMPT_READFAIL" : "IDS_PROMPT_WRITEFAIL") +
                QLatin1Char('\n') + U8(TransferFailureAdvice(state, TriedDevice()).Text()));
        m_ok->setEnabled(true);
        break;
    case TransferReadDone:
        StopTransfer();
        emit readFinished(m_buffer, {});
        ReportSuccess();
        done(QDialog::Accepted);
        break;
    case TransferReadSkipped:
        // The named blocks hold nothing from the radio: taking the read is the user's
        // choice, and then unsaved work.
        StopTransfer();
        m_failed = true;  // kept or not, a read with blocks missing failed
        if (AskKeepSkippedRead()) {
            emit readFinished(m_buffer, m_job.SkippedBlocks());
            done(QDialog::Accepted);
        } else {
            SetStatus(LangText("IDS_PROMPT_READFAIL") + QLatin1Char('\n') +
                      U8(TransferFailureAdvice(state, TriedDevice()).Text()));
            m_ok->setEnabled(true);
        }
        break;
    case TransferSearching:
        SetStatus(LangText("IDS_SEARCHCOMPORT") + QString(progress % 16, QLatin1Char('.')));
        break;
    case TransferWriteDone:
        StopTransfer();
        ReportSuccess();
        done(QDialog::Accepted);
        break;
    default:
        StopTransfer();
        done(QDialog::Accepted);
        break;
    }
}

void CProgressDlg::ReportSuccess()
{
    m_succeeded = true;
    m_failed = false;
}

}  // namespace varo
