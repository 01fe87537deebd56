/*
 * Builds the test's program folder, writes its setting.ini, then creates CVaroApp in the test
 * process and initialises it from an argument list that names the folder. Start lays extra [setup]
 * keys over the file WriteSettings has just made, so those two steps cannot be swapped. Message
 * boxes arrive through one static hook, QtPrompts::s_answerer, which a Boxes object occupies while
 * it lives. The virtual radio runs as a separate process, and its first output line is taken as
 * the device path.
 */
#include "support/AppFixture.h"

#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "common/Relabel.h"
#include "config/Profile.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace varo {

ProgramFolder::ProgramFolder(const QString& from, bool withLanguages)
{
    if (!withLanguages) return;
    const QDir source(from);
    for (const QString& name :
         source.entryList({QStringLiteral("*.lang"), QStringLiteral("*.html")}, QDir::Files))
        QFile::copy(source.filePath(name), File(name));
}

void ProgramFolder::WriteSettings(const QMap<int, QString>& ports, int com) const
{
    std::map<int, std::string> devices;
    for (auto it = ports.begin(); it != ports.end(); ++it)
        devices[it.key()] = U8(it.value());
    TestSettings::Shipped()
        .Set("setup", "language", "english")
        .Set("setup", "searchcom", 0)
        .Set("setup", "com", com)
        .MapPorts(devices, 8, U8(Path()))
        .WriteTo(U8(Path()));
}

std::unique_ptr<CVaroApp> StartApp(const ProgramFolder& folder, const QStringList& extra)
{
    auto app = std::make_unique<CVaroApp>();
    QStringList args{QStringLiteral("qx741"), QStringLiteral("--folder"), folder.Path()};
    args += extra;
    if (!app->InitInstance(args)) return nullptr;
    return app;
}

AppFixture::AppFixture(const AppStart& start) : folder(start.from)
{
    // The result is dropped here, so a test learns of a failed start from app being null. The
    // boxes member is already built and records what the start-up itself shows.
    Start(start);
}

AppFixture::AppFixture(Later, const QString& from) : folder(from) {}

bool AppFixture::Start(const AppStart& start)
{
    folder.WriteSettings(start.ports, start.com);
    const std::string ini = U8(folder.File(QStringLiteral("setting.ini")));
    for (const auto& [key, value] : start.setup)
        ProfileWriteString("setup", U8(key), U8(value), ini);
    app = StartApp(folder, start.args);
    if (app && start.active) {
        CMainFrame* frame = app->MainFrame();
        QApplication::setActiveWindow(frame);
        frame->activateWindow();
        // Dropping the application folds a window that stays inactive into the same null app as a
        // failed start-up.
        if (!QTest::qWaitForWindowActive(frame)) app.reset();
    }
    return app != nullptr;
}

bool Sim::Start(const QStringList& args)
{
    m_process.setProgram(QStringLiteral(RADIOSIM_PATH));
    m_process.setArguments(QStringList{QStringLiteral("--exit-with-parent")} + args);
    m_process.start();
    if (!m_process.waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    // Waits for a whole line, because the output may arrive in pieces: half a path wakes
    // waitForReadyRead, canReadLine stays false and the loop goes on. If five seconds pass with
    // nothing printed, m_device ends up empty and Start returns false.
    while (!m_process.canReadLine() && t.elapsed() < 5000)
        m_process.waitForReadyRead(100);
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_device.isEmpty();
}

bool Sim::Stop()
{
    // Makes a second call harmless, as when a test stops the radio and the destructor calls Stop
    // again.
    if (m_process.state() == QProcess::NotRunning) return true;
    m_process.terminate();
    if (m_process.waitForFinished(5000)) return true;
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

Boxes::Boxes()
{
    // The lambda holds this object's address, so a Boxes must stay where it was built. With
    // answers {No, Yes}, the first box gets No, the second Yes and the third Ok.
    QtPrompts::s_answerer = [this](const QtPrompts::Box& b) {
        shown << b;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    };
}

Boxes::~Boxes()
{
    QtPrompts::s_answerer = nullptr;
}

QStringList Boxes::Texts() const
{
    QStringList t;
    for (const auto& b : shown)
        t << b.text;
    return t;
}

QStringList Boxes::CaptionedTexts() const
{
    QStringList t;
    for (const auto& b : shown)
        t << b.caption + QStringLiteral(": ") + b.text;
    return t;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ClickMenuItem(CMainFrame* frame, int index, int id)
{
    QCoreApplication::processEvents();
    QMenuBar* bar = frame->menuBar();
    // value() yields null for an index outside the bar, which the check below turns into false.
    QAction* menuAction = bar->actions().value(index);
    QAction* item = frame->Action(id);
    if (!menuAction || !item || !menuAction->menu()) return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

QByteArray ImageBytes(const CVaroDoc& doc)
{
    // This constructor copies the bytes, so later edits of the document leave the result
    // unchanged.
    return QByteArray(reinterpret_cast<const char*>(doc.Image()), ImageSize);
}

}  // namespace varo
