#pragma once
// Shared set-up of the application tests: a program folder of their own, the
// application started on it, and small gestures around modal dialogs.
#include "app/VaroApp.h"
#include "common/Relabel.h"
#include "config/Profile.h"
#include "support/AppFixture.h"
#include "support/TestSettings.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace varo {

// A temporary program folder with copies of the shipped language and help files.
class Folder {
public:
    explicit Folder(bool withLanguages = true) {
        if (withLanguages)
            for (const char* name : {"english.lang", "chinese.lang", "english.html", "chinese.html"})
                QFile::copy(QStringLiteral(VARO_RES_DIR "/") + QLatin1String(name), File(name));
    }
    QString Path() const { return m_dir.path(); }
    QString File(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // setting.ini from the shipped one: English, search off, COM1-COM8 mapped to
    // the given devices or to paths that do not exist.
    void WriteSettings(const QMap<int, QString>& ports = {}, int com = 1) const {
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

private:
    QTemporaryDir m_dir;
};

inline std::unique_ptr<CVaroApp> StartApp(const Folder& folder, const QStringList& extra = {}) {
    auto app = std::make_unique<CVaroApp>();
    QStringList args{QStringLiteral("qx741"), QStringLiteral("--folder"), folder.Path()};
    args += extra;
    if (!app->InitInstance(args))
        return nullptr;
    return app;
}

// A line edit on the page that has the keyboard focus, as an in-cell editor has
// it; nullptr when the focus did not arrive.
inline QLineEdit* AddFocusedEdit(QWidget* page) {
    auto* edit = new QLineEdit(page);
    edit->show();
    edit->setFocus();
    return QTest::qWaitFor([edit] { return edit->hasFocus(); }) ? edit : nullptr;
}

// For a modal watch: notes the class of the dialog that opened, then closes it.
inline std::function<void(QWidget*)> NoteAndReject(QString& opened) {
    return [&opened](QWidget* w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        qobject_cast<QDialog*>(w)->reject();
    };
}

// The text of a [String] key in the given language file.
inline QString LangOf(const QString& langFile, const char* key) {
    return U8(ProfileString("String", key, "Not Found", 1000, U8(langFile)));
}

}  // namespace varo
