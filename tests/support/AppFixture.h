#pragma once
// Pieces of the in-process application fixture that the GUI test folders share:
// a program folder of the test's own and the application started on it, the
// virtual radio as a child process, recorded message boxes, a watcher that
// handles the next modal dialog, and whole-file and image helpers.
#include "common/QtPrompts.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

namespace varo {

class CVaroApp;
class CVaroDoc;

// Backups go to a folder of the test's own while it lives.
class DataHome {
public:
    DataHome() : m_old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_old); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A program folder in a temporary directory with copies of the language and help
// files of folder `from` (the sources' res/ or the build's program folder).
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& from, bool withLanguages = true);
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }
    // setting.ini from the shipped one: English, search off, "com" as given,
    // COM1-COM8 mapped to the given devices or to paths that do not exist.
    void WriteSettings(const QMap<int, QString>& ports = {}, int com = 1) const;

private:
    QTemporaryDir m_dir;
};

// The application started on the folder (and extra arguments), as the program's
// main() starts it; nullptr when the start-up failed.
std::unique_ptr<CVaroApp> StartApp(const ProgramFolder& folder, const QStringList& extra = {});

// The virtual radio on its own pseudo-terminal; it ends with this process even
// when the test crashes.
class Sim {
public:
    ~Sim() { Stop(); }
    // False when it printed no device path.
    bool Start(const QStringList& args);
    // SIGTERM; it saves its memory (--save) and ends. False when it had to be killed.
    bool Stop();
    QString Device() const { return m_device; }

private:
    QProcess m_process;
    QString m_device;
};

// Records every message box and answers from a queue (OK when empty).
struct Boxes {
    QList<QtPrompts::Box> shown;
    QList<QMessageBox::StandardButton> answers;
    Boxes();
    ~Boxes();
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    // The texts shown, in order.
    QStringList Texts() const;
    // "caption: text" of each box shown, in order.
    QStringList CaptionedTexts() const;
};

// Runs fn on the next modal dialog of class T that opens while the watch lives.
template <class T>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(T*)> fn) : m_fn(std::move(fn))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_seen = true;
                m_fn(w);
            }
        });
        m_timer.start();
    }
    bool Seen() const { return m_seen; }

private:
    std::function<void(T*)> m_fn;
    QTimer m_timer;
    bool m_seen = false;
};

// Runs every event already posted and whatever those post in turn (queued signals
// included): what a key press or an ended worker set in motion has happened.
inline void DeliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString& path);
// Writes the whole file anew; false when that fails.
bool WriteFile(const QString& path, const QByteArray& bytes);
// The document's memory image.
QByteArray ImageBytes(const CVaroDoc& doc);

// How an application test starts, where it differs from English on COM1 with no
// port mapped: AppStart().Port(5, device).Com(2).Setup("language", "chinese").
struct AppStart {
    QMap<int, QString> ports;                     // COM n and its device
    int com = 1;                                  // the selected port
    QList<std::pair<QString, QString>> setup;     // [setup] keys written over the shipped ones
    QStringList args;                             // after --folder
    bool active = false;                          // the main window active, as a user meets it
    QString from = QStringLiteral(VARO_RES_DIR);  // where the language and help files come from
    AppStart& Port(int n, const QString& device)
    {
        ports[n] = device;
        return *this;
    }
    AppStart& Ports(const QMap<int, QString>& p)
    {
        ports = p;
        return *this;
    }
    AppStart& Com(int n)
    {
        com = n;
        return *this;
    }
    AppStart& Setup(const QString& key, const QString& value)
    {
        setup.append({key, value});
        return *this;
    }
    AppStart& Args(const QStringList& a)
    {
        args = a;
        return *this;
    }
    AppStart& Active()
    {
        active = true;
        return *this;
    }
    AppStart& From(const QString& folder)
    {
        from = folder;
        return *this;
    }
};

// The start of an application test: a program folder of its own with the shipped
// language and help files and setting.ini written, every message box recorded, and
// the application started on it (app is null when the start-up failed, or when
// its window was asked to be active and did not become so). Members
// end in reverse: the application before the boxes and the folder.
class CMainFrame;

// Opens drop-down menu `index` of frame's menu bar with a click and clicks the item
// of command id, as a user does; false when the menu or the item is missing or the
// menu does not open. Pending events are handled first, so that a menu bar relabelled
// a moment ago (another language, another height) is clicked where it now is.
bool ClickMenuItem(CMainFrame* frame, int index, int id);

struct AppFixture {
    explicit AppFixture(const AppStart& start = {});
    // Only the folder, for a test that puts files into it (a virtual radio's memory)
    // before the application starts with Start().
    struct Later {};
    explicit AppFixture(Later, const QString& from = QStringLiteral(VARO_RES_DIR));
    // Writes setting.ini and starts the application; false when the start-up failed.
    bool Start(const AppStart& start = {});
    ProgramFolder folder;
    Boxes boxes;
    std::unique_ptr<CVaroApp> app;
};

}  // namespace varo
