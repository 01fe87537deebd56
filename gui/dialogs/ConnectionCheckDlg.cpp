/*
 * Runs the connection check on a worker thread and shows its report as text. The worker writes
 * m_result and then sets m_ended; a timer in the window's thread polls that flag, joins the worker
 * and takes the result over. Only the window's thread touches the widgets. Whether m_worker is
 * joinable tells if a check is under way.
 */
#include "dialogs/ConnectionCheckDlg.h"

#include "common/Relabel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

ConnectionCheckDlg::ConnectionCheckDlg(const CheckRequest& request, QWidget* parent, const SystemRoots& roots)
    : QDialog(parent), m_request(request), m_roots(roots)
{
    setWindowTitle(LangText("IDS_CHECK_TITLE"));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    // No label stands over the findings: a screen reader names them after the window.
    SetSpokenName(m_text, LangText("IDS_CHECK_TITLE"));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copy = new QPushButton(LangText("IDS_CHECK_COPY"), this);
    m_copy->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_text->toPlainText()); });
    m_again = new QPushButton(LangText("IDS_CHECK_AGAIN"), this);
    m_again->setAutoDefault(false);
    connect(m_again, &QPushButton::clicked, this, &ConnectionCheckDlg::StartCheck);
    auto* close = new QPushButton(LangText("IDS_FLEET_CLOSE"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_again);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(720, 420);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ConnectionCheckDlg::OnTimer);
    // Started last, since it uses the text view, both buttons and the timer.
    StartCheck();
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined first.
ConnectionCheckDlg::~ConnectionCheckDlg()
{
    StopCheck();
}

void ConnectionCheckDlg::StartCheck()
{
    if (m_worker.joinable()) return;
    // Both flags are reset before the thread starts; a leftover m_ended would let OnTimer() take
    // the result while the worker writes it.
    m_cancel.store(0);
    m_ended.store(false);
    m_text->setPlainText(LangText("IDS_CHECK_RUNNING"));
    m_copy->setEnabled(false);
    m_again->setEnabled(false);
    m_worker = std::thread([this] {
        m_result = CheckConnection(m_request, m_roots, UserIdentity::OfProcess(), &m_cancel);
        // Set after the result is complete: a reader that sees true also sees the whole of
        // m_result.
        m_ended.store(true);
    });
    m_timer.start();
}

// Asks the worker to stop and blocks until it has. A second call, as from done() and then the
// destructor, finds nothing to join.
void ConnectionCheckDlg::StopCheck()
{
    m_cancel.store(1);
    if (m_worker.joinable()) m_worker.join();
    m_timer.stop();
}

void ConnectionCheckDlg::OnTimer()
{
    if (!m_ended.load()) return;
    m_timer.stop();
    // The join is brief, as setting the flag was the worker's last step, and it makes Finished()
    // true.
    m_worker.join();
    m_report = std::move(m_result);
    m_result = {};
    m_text->setPlainText(U8(ConnectionReportText(m_report)));
    m_copy->setEnabled(true);
    m_again->setEnabled(true);
}

// Accepting and rejecting both pass through here, so the worker has ended before the dialog
// closes.
void ConnectionCheckDlg::done(int result)
{
    StopCheck();
    QDialog::done(result);
}

}  // namespace varo
