/*
 * Shows a local HTML file in a window of which ShowHelpFile keeps one at a time. ShowHelpFile
 * creates it when none exists, loads the page, and places the window only on that first showing.
 * Closing deletes the window, which clears the shared pointer, so the next call builds and places
 * a new one. FollowLanguage swaps the page and texts of a window that is already visible.
 */
#include "app/HelpWindow.h"

#include "common/Relabel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varo {

namespace {
// Becomes null by itself when the window is destroyed, so it cannot dangle after a close. Only
// ShowHelpFile sets it; a HelpWindow constructed directly is not found by Instance.
QPointer<HelpWindow> g_helpWindow;

QToolButton* NavigationButton(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // ShowHelpFile creates the window without a parent, so closing is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A help window left open must not keep the program running after the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_back = NavigationButton(this, QStyle::SP_ArrowBack);
    m_forward = NavigationButton(this, QStyle::SP_ArrowForward);
    m_home = NavigationButton(this, QStyle::SP_DirHomeIcon);
    // There is no history yet; the browser's availability signals connected below switch these two
    // buttons from here on.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("HelpFind"));
    m_find->setClearButtonEnabled(true);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // returnPressed does not carry the modifier keys, so they are read here: Shift+Enter searches
    // backward.
    connect(m_find, &QLineEdit::returnPressed, this,
            [this] { FindNext(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        m_find->selectAll();
    });
    auto* again = new QShortcut(QKeySequence::FindNext, this);
    // The lambda supplies FindNext's default argument, since the signal has no value to pass for
    // it.
    connect(again, &QShortcut::activated, this, [this] { FindNext(); });
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(key, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch(1);
    bar->addWidget(m_find, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);
    // Needs the buttons and the find field, so it comes after they are created.
    Relabel();
    resize(760, 600);
}

void HelpWindow::Relabel()
{
    m_back->setText(LangText("IDS_HELP_BACK"));
    m_forward->setText(LangText("IDS_HELP_FORWARD"));
    m_home->setText(LangText("IDS_HELP_HOME"));
    // text() returns a copy, so the button keeps its mnemonic: "&Back" would give the tip "Back
    // (Alt+Left)". QTextBrowser handles these two keys itself.
    m_back->setToolTip(m_back->text().remove(QLatin1Char('&')) + QStringLiteral(" (Alt+Left)"));
    m_forward->setToolTip(m_forward->text().remove(QLatin1Char('&')) + QStringLiteral(" (Alt+Right)"));
    m_find->setPlaceholderText(LangText("IDS_HELP_FIND"));
}

bool HelpWindow::FindNext(bool backward)
{
    const QString text = m_find->text();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A hit is selected and becomes the browser's cursor, so the next call carries on from there.
    if (m_browser->find(text, flags)) return true;
    // Round once from the other end.
    QTextCursor from = m_browser->textCursor();
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(from);
    if (m_browser->find(text, flags)) return true;
    QApplication::beep();
    return false;
}

void HelpWindow::PlaceBeside(QWidget* main)
{
    QScreen* screen = main->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect frame = main->frameGeometry();
    // The title bar and borders this window gets, as the main window has them.
    const QSize decor = frame.size() - main->geometry().size();
    QSize outer = (size() + decor).boundedTo(free.size());
    const int gap = 8;
    // QRect::right() is the last pixel inside, so the difference of two right edges is the number
    // of free pixels between them.
    const int right = free.right() - frame.right() - gap, left = frame.left() - free.left() - gap;
    // Narrower than it would be, rather than over the main window, while it stays readable.
    const int narrowest = std::max(minimumSizeHint().width(), 420) + decor.width();
    // With a screen 1920 wide from 0, a main frame from 100 to 1299 and 2 pixels of borders, the
    // right side has 1919 - 1299 - 8 = 612. The wanted 762 shrinks to 612, if the narrowest is
    // 422, and the window then starts at 1308 and ends at the screen's edge.
    if (outer.width() > std::max(right, left) && std::max(right, left) >= narrowest)
        outer.setWidth(std::max(right, left));
    // resize takes the size without the frame, while move below takes the frame's corner.
    resize(outer - decor);
    QPoint at;
    if (outer.width() <= right)
        at = QPoint(frame.right() + 1 + gap, frame.top());
    else if (outer.width() <= left)
        at = QPoint(frame.left() - gap - outer.width(), frame.top());
    else
        at = QPoint(free.right() + 1 - outer.width(), frame.top());
    // std::clamp requires a lower bound no greater than the upper one, which std::max ensures.
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
    move(at);
}

HelpWindow* HelpWindow::Instance()
{
    return g_helpWindow.data();
}

HelpWindow* HelpWindow::ShowHelpFile(const QString& path, const QString& title, QWidget* beside)
{
    // Checked before anything is created, so a missing file leaves no empty window, and an open
    // one keeps its page.
    if (!QFileInfo(path).isFile()) return nullptr;
    const bool first = !g_helpWindow;
    if (first) g_helpWindow = new HelpWindow;
    g_helpWindow->m_browser->setSource(QUrl::fromLocalFile(path));
    g_helpWindow->setWindowTitle(title);
    // Placed before it is shown, so it does not jump, and only once, so a position the user chose
    // is kept. window() gives the top-level window when beside is a widget inside it.
    if (first && beside) g_helpWindow->PlaceBeside(beside->window());
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
    return g_helpWindow;
}

void HelpWindow::FollowLanguage(const QString& path, const QString& title)
{
    if (!g_helpWindow || !g_helpWindow->isVisible()) return;
    // Without a file for the new language the old page stays, but the title and labels still
    // change.
    if (QFileInfo(path).isFile()) g_helpWindow->m_browser->setSource(QUrl::fromLocalFile(path));
    g_helpWindow->setWindowTitle(title);
    g_helpWindow->Relabel();
}

}  // namespace varo
