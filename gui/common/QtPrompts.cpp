#include "common/QtPrompts.h"

#include "config/ProgramSettings.h"

#include "common/Relabel.h"
#include "config/Lang.h"

#include <QAbstractButton>

namespace varo {

std::function<QMessageBox::StandardButton(const QtPrompts::Box&)> QtPrompts::s_answerer;

namespace {
QString BoxText(const std::string& textKey, const std::string& suffix)
{
    std::string text = textKey.empty() ? std::string() : GetLangText(textKey);
    return U8(text + suffix);
}

QMessageBox::Icon ToQtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

QMessageBox::StandardButton QtPrompts::ShowBox(QWidget* parent, const Box& box)
{
    if (s_answerer) return s_answerer(box);
    // Every box is titled with the program's window name, as its windows are; the
    // icon says what kind of message it is. Before a language is loaded the
    // caption given stands in.
    const QString title = U8(GetLangTextOr("IDS_WINDOWNAME", U8(box.caption)));
    QMessageBox mb(ToQtIcon(box.icon), title, box.text, box.buttons, parent);
    for (const auto& b : box.buttonTexts)
        if (QAbstractButton* button = mb.button(b.first)) button->setText(b.second);
    if (box.defaultButton != QMessageBox::NoButton) mb.setDefaultButton(box.defaultButton);
    return QMessageBox::StandardButton(mb.exec());
}

bool QtPrompts::Confirm(const std::string& captionKey, const std::string& textKey, const std::string& suffix)
{
    Box box{U8(GetLangText(captionKey)), BoxText(textKey, suffix), PromptIcon::Warning,
            QMessageBox::Ok | QMessageBox::Cancel};
    return ShowBox(m_parent, box) == QMessageBox::Ok;
}

void QtPrompts::Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                       const std::string& suffix)
{
    Box box{U8(GetLangText(captionKey)), BoxText(textKey, suffix), icon, QMessageBox::Ok};
    ShowBox(m_parent, box);
}

bool QtPrompts::Stored(const SettingStored& stored)
{
    if (!stored) Notify("IDS_ERROR", "", PromptIcon::Error, stored.error);
    return stored.ok;
}

QtPrompts::SaveAnswer QtPrompts::AskSaveChanges(const QString& documentName)
{
    // The language files may carry the question ("%1" = the document's name);
    // without it the framework's own English wording is used.
    QString text = LangText("IDS_SAVE_CHANGES");
    if (text == QLatin1String("Not Found") || !text.contains(QLatin1String("%1")))
        text = QStringLiteral("Save changes to %1?");
    // Qt's standard buttons (their texts translated with Qt's own catalogue); the
    // discard button says what it does, as desktop programs have it.
    Box box{LangText("IDS_WINDOWNAME"),
            text.arg(documentName),
            PromptIcon::Warning,
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
            {{QMessageBox::Discard, LangText("IDS_DONT_SAVE")}},
            QMessageBox::Save};
    switch (ShowBox(m_parent, box)) {
    case QMessageBox::Save: return SaveAnswer::Yes;
    case QMessageBox::Discard: return SaveAnswer::No;
    default: return SaveAnswer::Cancel;
    }
}

}  // namespace varo
