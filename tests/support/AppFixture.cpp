#include "support/AppFixture.h"

#include "image/MemoryImage.h"
#include "image/VaroDoc.h"

#include <QElapsedTimer>
#include <QFile>

namespace varo {

bool Sim::Start(const QStringList& args) {
    m_process.setProgram(QStringLiteral(RADIOSIM_PATH));
    m_process.setArguments(QStringList{QStringLiteral("--exit-with-parent")} + args);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    while (!m_process.canReadLine() && t.elapsed() < 5000)
        m_process.waitForReadyRead(100);
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_device.isEmpty();
}

bool Sim::Stop() {
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (m_process.waitForFinished(5000))
        return true;
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

Boxes::Boxes() {
    QtPrompts::s_answerer = [this](const QtPrompts::Box& b) {
        shown << b;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    };
}

Boxes::~Boxes() {
    QtPrompts::s_answerer = nullptr;
}

QStringList Boxes::Texts() const {
    QStringList t;
    for (const auto& b : shown)
        t << b.text;
    return t;
}

QStringList Boxes::CaptionedTexts() const {
    QStringList t;
    for (const auto& b : shown)
        t << b.caption + QStringLiteral(": ") + b.text;
    return t;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ImageBytes(const CVaroDoc& doc) {
    return QByteArray(reinterpret_cast<const char*>(doc.Image()), ImageSize);
}

}  // namespace varo
