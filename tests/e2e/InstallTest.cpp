// The installed program: cmake --install into an empty folder (DESTDIR) gives the
// tree a Debian desktop expects, its desktop entry and metainfo pass the validators,
// data files are known by their signature, and the installed programs find their
// files and keep the settings in the user's config folder. The Debian package that
// scripts/package built (QX741_DEB names it) holds the same tree, and its programs pass
// the package's own end-to-end test.
#include "config/Profile.h"
#include "support/AppFixture.h"
#include "support/QtTestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace varo;

namespace {

// Result of one program run. The code stays -1 unless the program ended by itself, so a check for
// code 0 also fails on a timeout, a crash and a program that could not be started.
struct Run {
    int code = -1;
    QString out, err;
};

// Runs the program to its end and blocks meanwhile. The default environment is read anew at each
// call, so variables set with qputenv, such as XDG_DATA_DIRS in initTestCase, reach the programs
// started later without one of their own.
Run RunProgram(const QString& program, const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // The default limit of 120000 ms is two minutes. QProcess collects both output channels while
    // it waits, so a program that prints a lot does not block on a full pipe.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Lets the killed process end before p is destroyed; destroying a QProcess that still runs
        // prints a warning.
        p.waitForFinished();
        r.err = QStringLiteral("timed out: ") + program;
        return r;
    }
    // After a crash the exit code has no meaning, so it is replaced by -1 and cannot be taken for
    // success.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Every file below root, as paths relative to it, sorted.
QStringList FilesBelow(const QString& root)
{
    // Hidden files are included so that a stray dot file shows up in the comparison. Folders
    // themselves are not listed, so an empty one goes unnoticed.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator gives no fixed order, and the callers compare whole lists. The order is by
    // character code: "README.md" comes before "examples", and "qx741-cli.1" before "qx741.1",
    // since '-' sorts before '.'.
    files.sort();
    return files;
}

}  // namespace

// Qt Test runs initTestCase first and then the slots in the order they are declared, and they
// share the tree in m_dest. That order matters: installedTree compares the whole folder, so it has
// to run before dataFilesAreKnownByTheirSignature adds its system folder there. Slots ending in
// _data supply the rows for the slot of the same name.
class InstallTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dest;
    // The installed usr folder inside m_dest, without a trailing slash; empty until initTestCase
    // has installed the tree.
    QString m_usr;

    // An environment for an installed program run by a user whose home is home.
    QProcessEnvironment UserEnvironment(const QString& home) const
    {
        // Starts from the real environment so that PATH and the like stay valid, and changes only
        // what decides where settings go and how windows are shown.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        // A value from the session that runs the tests would take precedence over the .config
        // folder below HOME, and the programs would then use settings outside the temporary home.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        // The offscreen platform lets the window program run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private slots:
    // Installs once for all tests. If a check fails here, Qt Test does not run the other slots.
    void initTestCase()
    {
        QVERIFY(m_dest.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the absolute prefix: with /tmp/x and /usr the files land
        // in /tmp/x/usr. The real /usr is not touched, while the prefix stays the one a package
        // uses.
        env.insert(QStringLiteral("DESTDIR"), m_dest.path());
        const Run r = RunProgram(QStringLiteral(VARO_CMAKE),
                                 {QStringLiteral("--install"), QStringLiteral(VARO_BUILD_DIR),
                                  QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                 env);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        m_usr = m_dest.path() + QStringLiteral("/usr");
        // The MIME database reads XDG_DATA_DIRS when first used, which is below: a
        // share folder whose mime database holds the system's types and ours, as
        // /usr/share/mime does once the package is installed.
        qputenv("XDG_DATA_DIRS", (m_dest.path() + QStringLiteral("/system/share")).toLocal8Bit());
    }

    void installedTree()
    {
        // The complete tree in sorted order. A newly installed file needs its line here at its
        // sorted place, or the comparison fails just as it does for a missing file.
        const QStringList expected = {
            "usr/bin/qx741",
            "usr/bin/qx741-cli",
            "usr/bin/radiosim",
            "usr/share/applications/org.varo.qx741.desktop",
            "usr/share/bash-completion/completions/qx741-cli",
            "usr/share/doc/qx741/99-qx741-cable.rules.example",
            "usr/share/doc/qx741/README.md",
            "usr/share/doc/qx741/examples/demo.pgm",
            "usr/share/doc/qx741/examples/example.yaml",
            "usr/share/icons/hicolor/scalable/apps/org.varo.qx741.svg",
            "usr/share/man/man1/qx741-cli.1",
            "usr/share/man/man1/qx741.1",
            "usr/share/man/man1/radiosim.1",
            "usr/share/metainfo/org.varo.qx741.metainfo.xml",
            "usr/share/mime/packages/org.varo.qx741.xml",
            "usr/share/qx741/chinese.html",
            "usr/share/qx741/chinese.lang",
            "usr/share/qx741/english.html",
            "usr/share/qx741/english.lang",
            "usr/share/qx741/french.html",
            "usr/share/qx741/french.lang",
            "usr/share/qx741/german.html",
            "usr/share/qx741/german.lang",
            "usr/share/qx741/japanese.html",
            "usr/share/qx741/japanese.lang",
            "usr/share/qx741/portuguese.html",
            "usr/share/qx741/portuguese.lang",
            "usr/share/qx741/russian.html",
            "usr/share/qx741/russian.lang",
            "usr/share/qx741/setting.ini",
            "usr/share/qx741/spanish.html",
            "usr/share/qx741/spanish.lang",
            "usr/share/qx741/stock/amateur-calling.csv",
            "usr/share/qx741/stock/frs.csv",
            "usr/share/qx741/stock/marine-vhf.csv",
            "usr/share/qx741/stock/murs.csv",
            "usr/share/qx741/stock/noaa-weather.csv",
            "usr/share/qx741/stock/pmr446.csv",
        };
        QCOMPARE(FilesBelow(m_dest.path()), expected);
        for (const char* exe : {"qx741", "qx741-cli", "radiosim"})
            QVERIFY(QFileInfo(m_usr + QStringLiteral("/bin/") + QLatin1String(exe)).isExecutable());
        // The shipped settings must be byte for byte those of the source resources, so the install
        // step may not rewrite them.
        QCOMPARE(ReadFile(m_usr + QStringLiteral("/share/qx741/setting.ini")),
                 ReadFile(QStringLiteral(VARO_RES_DIR "/setting.ini")));
        // The version is filled in where the files show it.
        const QByteArray man = ReadFile(m_usr + QStringLiteral("/share/man/man1/qx741.1"));
        // The quotes are part of the searched text, so the version has to match to its end: a page
        // for 1.20 would not pass for 1.2. A placeholder that was not replaced fails too.
        QVERIFY(man.contains("\"qx741 " VARO_VERSION "\""));
        const QByteArray metainfo =
            ReadFile(m_usr + QStringLiteral("/share/metainfo/org.varo.qx741.metainfo.xml"));
        QVERIFY(metainfo.contains("<release version=\"" VARO_VERSION "\""));
        QVERIFY(metainfo.contains("<project_license>GPL-3.0-or-later</project_license>"));
    }

    void validatorsAcceptTheDesktopFiles_data()
    {
        // Each row is a tool and its arguments. Paths are written from usr/ on, because the test
        // itself puts the temporary folder in front of them.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop entry")
            << "desktop-file-validate" << QStringList{"usr/share/applications/org.varo.qx741.desktop"};
        // With --no-net the result does not depend on a connection, as appstreamcli then leaves
        // web addresses unchecked.
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 "usr/share/metainfo/org.varo.qx741.metainfo.xml"};
        // With -l man reads the given file instead of searching its path, --warnings turns on the
        // formatter's messages, and -Tutf8 fixes the output device whatever the locale.
        QTest::newRow("man page qx741")
            << "man" << QStringList{"--warnings", "-l", "-Tutf8", "usr/share/man/man1/qx741.1"};
        QTest::newRow("man page qx741-cli")
            << "man" << QStringList{"--warnings", "-l", "-Tutf8", "usr/share/man/man1/qx741-cli.1"};
        QTest::newRow("man page radiosim")
            << "man" << QStringList{"--warnings", "-l", "-Tutf8", "usr/share/man/man1/radiosim.1"};
    }
    void validatorsAcceptTheDesktopFiles()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        const QString exe = QStandardPaths::findExecutable(tool);
        // Skips only the current row, so one missing tool does not keep the others from running.
        if (exe.isEmpty()) QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        // Changes the arguments in place: "usr/share/man/man1/qx741.1" becomes a path below
        // m_dest, while options such as "validate" stay as they are.
        for (QString& a : args)
            if (a.startsWith(QStringLiteral("usr/"))) a = m_dest.path() + QLatin1Char('/') + a;
        const Run r = RunProgram(exe, args);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        // Warnings are errors here too (hints are advice, not faults).
        QVERIFY2(!r.err.contains(QStringLiteral("warning"), Qt::CaseInsensitive), qPrintable(r.err));
        // For the man rows the standard output is the formatted page itself, so it is searched
        // only for "error:" and not for the word "warning".
        QVERIFY2(!r.out.contains(QStringLiteral("error:")), qPrintable(r.out));
    }

    // Builds a small MIME database of the system's types plus the installed one, then asks Qt for
    // the type of three files.
    void dataFilesAreKnownByTheirSignature()
    {
        const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (update.isEmpty()) QSKIP("update-mime-database is not installed");
        // This has to be the mime folder below the share folder that initTestCase put into
        // XDG_DATA_DIRS, or Qt would not find the database.
        const QString mime = m_dest.path() + QStringLiteral("/system/share/mime");
        QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
        const QString systemTypes = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
        if (!QFile::exists(systemTypes))
            QSKIP("the system's MIME types (shared-mime-info) are not installed");
        // QFile::copy does not overwrite, so both copies rely on the packages folder being new.
        QVERIFY(QFile::copy(systemTypes, mime + QStringLiteral("/packages/freedesktop.org.xml")));
        QVERIFY(QFile::copy(m_usr + QStringLiteral("/share/mime/packages/org.varo.qx741.xml"),
                            mime + QStringLiteral("/packages/org.varo.qx741.xml")));
        // Compiles the two XML files into the form that lookups read, so it has to run before the
        // first query.
        const Run r = RunProgram(update, {mime});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QTemporaryDir files;
        // The same bytes are stored under two names. The .bin copy has no suffix of ours, so it
        // can be recognised only by its content.
        const QByteArray data = ReadFile(QStringLiteral(VARO_DEMO_FILE));
        QVERIFY(data.startsWith("QX742 Radio Program data"));
        QVERIFY(WriteFile(files.filePath(QStringLiteral("radio.pgm")), data));
        QVERIFY(WriteFile(files.filePath(QStringLiteral("radio.bin")), data));
        // A portable graymap keeps its own type although it has the same suffix.
        QVERIFY(WriteFile(files.filePath(QStringLiteral("picture.pgm")),
                          QByteArray("P5\n2 2\n255\n") + QByteArray(4, '\x80')));
        QMimeDatabase db;
        const QString ours = QStringLiteral("application/x-qx741-program-data");
        QCOMPARE(db.mimeTypeForFile(files.filePath(QStringLiteral("radio.pgm"))).name(), ours);
        QCOMPARE(db.mimeTypeForFile(files.filePath(QStringLiteral("radio.bin"))).name(), ours);
        // The picture is a complete graymap: the P5 header announces 2 by 2 pixels with a maximum
        // of 255, and 4 bytes follow. Suffix and content thus have to be weighed together, since
        // .pgm alone fits both types.
        QCOMPARE(db.mimeTypeForFile(files.filePath(QStringLiteral("picture.pgm"))).name(),
                 QStringLiteral("image/x-portable-graymap"));
        // The desktop entry offers the program for that type.
        QVERIFY(ReadFile(m_usr + QStringLiteral("/share/applications/org.varo.qx741.desktop"))
                    .contains("MimeType=" + ours.toLatin1() + ";"));
    }

    // On a first start, when the user's setting.ini is made, the language follows the
    // locale when a file for it ships, else English.
    void firstStartFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        // The country part does not have to match a particular variant: es_AR gives Spanish and
        // pt_BR Portuguese. Italian has no shipped file and C names no language, so both rows
        // expect English.
        const char* const rows[][2] = {
            {"de_DE.UTF-8", "german"},     {"fr_FR.UTF-8", "french"},  {"es_AR.UTF-8", "spanish"},
            {"pt_BR.UTF-8", "portuguese"}, {"ru_RU.UTF-8", "russian"}, {"ja_JP.UTF-8", "japanese"},
            {"zh_CN.UTF-8", "chinese"},    {"it_IT.UTF-8", "english"}, {"C", "english"},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
    }
    void firstStartFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // A fresh home for each row makes every run a first start; a setting.ini left by an
        // earlier row would spoil that.
        QTemporaryDir home;
        QProcessEnvironment env = UserEnvironment(home.path());
        // LC_ALL and LC_MESSAGES take precedence over LANG, so the row's locale would have no
        // effect if the session had set them.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), locale);
        // /dev/null is not a regular file, so the command has to complain, and the language of its
        // message shows which language file was loaded.
        const Run r = RunProgram(m_usr + QStringLiteral("/bin/qx741-cli"),
                                 {QStringLiteral("show"), QStringLiteral("/dev/null")}, env);
        const std::string lang =
            (m_usr + QStringLiteral("/share/qx741/") + language + QStringLiteral(".lang")).toStdString();
        // The expected text is read from the installed language file and not repeated here, so a
        // reworded translation does not break the test. For de_DE.UTF-8 it comes from german.lang.
        const QString expected =
            QString::fromStdString(ProfileString("String", "IDS_ERROR_NOTAFILE", "-", 1000, lang));
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        const std::string user = home.filePath(QStringLiteral(".config/qx741/setting.ini")).toStdString();
        QVERIFY(QFile::exists(QString::fromStdString(user)));
        // The user's file must keep an empty language entry: the language found from the locale is
        // used for the run but not written down as the user's choice.
        QCOMPARE(ProfileString("setup", "language", "-", 256, user), std::string());
    }

    // The steps build on each other in one home: the window program creates the settings, the
    // command-line tool changes them, and the shipped file is compared with its first content
    // along the way.
    void installedProgramsKeepTheSettingsInTheUsersFolder()
    {
        QTemporaryDir home;
        const QProcessEnvironment env = UserEnvironment(home.path());
        const QString shipped = m_usr + QStringLiteral("/share/qx741/setting.ini");
        // Taken before any program runs here, as the reference for the user's first copy and for
        // the shipped file staying unchanged.
        const QByteArray shippedBefore = ReadFile(shipped);
        const QString user = home.filePath(QStringLiteral(".config/qx741/setting.ini"));

        // The program starts, finds its files and sets the user's folder up.
        const QString shot = home.filePath(QStringLiteral("shot.png"));
        Run r = RunProgram(m_usr + QStringLiteral("/bin/qx741"), {QStringLiteral("--screenshot"), shot}, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(shot).size() > 0);
        // The first start must copy the shipped settings byte for byte. This has to be checked
        // before set-service-code changes the user's file.
        QCOMPARE(ReadFile(user), shippedBefore);

        // The command-line tool writes there too, never into the shipped folder.
        r = RunProgram(m_usr + QStringLiteral("/bin/qx741-cli"),
                       {QStringLiteral("set-service-code"), QStringLiteral("Zz-91")}, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(user), qPrintable(r.out));
        // Searching backwards from position 0 can match only at the start, so this means "begins
        // with". The prefix marks an encoded Argon2id hash, which shows that the code is not
        // stored as plain text.
        QVERIFY(ProfileString("service", "code", "", 256, user.toStdString()).rfind("$argon2id$", 0) == 0);
        QVERIFY(ReadFile(user) != shippedBefore);
        QCOMPARE(ReadFile(shipped), shippedBefore);
        // A command that is not about settings must name the same file, which shows that both
        // commands use one folder.
        r = RunProgram(m_usr + QStringLiteral("/bin/qx741-cli"), {QStringLiteral("ports")}, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(user), qPrintable(r.out));

        // XDG_CONFIG_HOME moves the folder; --folder overrides both.
        QProcessEnvironment xdg = env;
        xdg.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("xdg")));
        r = RunProgram(m_usr + QStringLiteral("/bin/qx741-cli"), {QStringLiteral("ports")}, xdg);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The folder qx741 lies directly below XDG_CONFIG_HOME, without the .config step used
        // below HOME.
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("xdg/qx741/setting.ini"))));
        QTemporaryDir own;
        // Runs with XDG_CONFIG_HOME still set and a valid setting.ini there, so the failure below
        // proves that --folder was used and that the tool did not fall back to the other folder.
        r = RunProgram(m_usr + QStringLiteral("/bin/qx741-cli"),
                       {QStringLiteral("--folder"), own.path(), QStringLiteral("ports")}, xdg);
        QCOMPARE(r.code, 78);  // no setting.ini there, and none is made
        QVERIFY(!QFile::exists(own.filePath(QStringLiteral("setting.ini"))));
        QCOMPARE(ReadFile(shipped), shippedBefore);
    }

    // Checks the package from the outside in: control fields, install script, file tree, and at
    // last the unpacked programs. It only reads and unpacks the file; nothing is installed on the
    // system.
    void debianPackage()
    {
        const QString deb = qEnvironmentVariable("QX741_DEB");
        if (deb.isEmpty())
            QSKIP("no package given: scripts/package builds one, scripts/test passes it in QX741_DEB");
        // Only an unset or empty variable skips the test. A path that leads to no file is a
        // failure, so a mistyped name does not pass unnoticed.
        QVERIFY2(QFileInfo(deb).isFile(), qPrintable(deb));
        Run r =
            RunProgram(QStringLiteral("dpkg-deb"),
                       {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Version"),
                        QStringLiteral("Section"), QStringLiteral("Maintainer"), QStringLiteral("Depends")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Asked for several fields, dpkg-deb prints "Name: value" lines. The line break in each
        // text makes the value match to its end, so version 1.2 would not accept 1.2-1.
        for (const char* field : {"Package: qx741\n", "Version: " VARO_VERSION "\n", "Section: hamradio\n",
                                  "Maintainer: QX741 maintainers <maintainers@qx741.example>\n"})
            QVERIFY2(r.out.contains(QLatin1String(field)), qPrintable(r.out));
        // Computed from the linked libraries, plus the SVG plugins Qt loads by name and
        // Qt's own translations.
        for (const char* lib : {"libsodium23", "libserialport0", "libqt6widgets6", "libqt6svg6", "libc6",
                                "qt6-translations-l10n"})
            QVERIFY2(r.out.contains(QLatin1String(lib)), qPrintable(r.out));
        // Prints the script from the package's control part without running it, so the checks
        // below look only at its text.
        r = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), deb, QStringLiteral("postinst")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("dialout")));
        QVERIFY(r.out.contains(QStringLiteral("qx741-cli doctor")));

        // The package holds the installed tree, with its manual pages, README and
        // changelog compressed and the demo file as it is, since radiosim loads it
        // from there.
        QTemporaryDir root;
        // Unpacks the files alone: no root rights are needed and no package script runs.
        r = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList expected;
        // The expected list is derived from the CMake tree, so a new installed file needs no
        // second entry here. For example, usr/share/man/man1/qx741.1 becomes qx741.1.gz. Files
        // below system/ come from the MIME test and are left out.
        for (const QString& f : FilesBelow(m_dest.path())) {
            if (f.startsWith(QStringLiteral("usr/share/man/")) ||
                f == QStringLiteral("usr/share/doc/qx741/README.md"))
                expected << f + QStringLiteral(".gz");
            else if (!f.startsWith(QStringLiteral("system/")))
                expected << f;
        }
        // These three files exist only in the package, not in the tree from cmake --install.
        expected << QStringLiteral("usr/share/doc/qx741/changelog.gz")
                 << QStringLiteral("usr/share/doc/qx741/copyright")
                 << QStringLiteral("usr/share/lintian/overrides/qx741");
        // The added names stand at the end but belong further up, changelog.gz before
        // examples/demo.pgm for instance, and FilesBelow returns a sorted list.
        expected.sort();
        QCOMPARE(FilesBelow(root.path()), expected);
        const QByteArray copyright = ReadFile(root.filePath(QStringLiteral("usr/share/doc/qx741/copyright")));
        QVERIFY(copyright.startsWith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
        QVERIFY(copyright.contains("License: GPL-3+"));
        QCOMPARE(ReadFile(root.filePath(QStringLiteral("usr/share/doc/qx741/examples/demo.pgm"))),
                 ReadFile(QStringLiteral(VARO_DEMO_FILE)));

        // The package's own end-to-end test, on the unpacked programs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Tells the script to use the unpacked tree as its root.
        env.insert(QStringLiteral("QX741_ROOT"), root.path());
        // Started through sh, so the script file does not need its executable bit.
        r = RunProgram(QStringLiteral("sh"),
                       {QStringLiteral(VARO_SOURCE_DIR "/debian/tests/programs-with-radiosim")}, env);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        // Exit code 0 alone is not enough: the script must also print its closing line with the
        // version of this build, so a package left over from another version fails.
        QVERIFY2(r.out.contains(QStringLiteral("programs-with-radiosim: ok (qx741 " VARO_VERSION ")")),
                 qPrintable(r.out));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// the class, as the last line does.
VARO_TEST_MAIN(InstallTest)
#include "InstallTest.moc"
