/*
 * Lets the user pick one of the installed language files by display name and reports the choice
 * through languageChosen; it does not load the language itself. The constructor fills a sorted
 * list and preselects the file in use. On OK, accept reads the folder again and finds the file by
 * its name, because sorting has separated list positions from file order.
 */
#include "dialogs/LanguageDlg.h"

#include "common/CommandIds.h"
#include "common/DialogButtons.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace varo {

CLanguageDlg::CLanguageDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Language"));
    m_label = new QLabel(QStringLiteral("Language:"), this);
    SetCtrlId(m_label, IDC_LANGUAGE_LABEL);
    m_list = new QComboBox(this);
    m_list->setEditable(false);
    m_list->setMinimumWidth(160);
    SetCtrlId(m_list, IDC_LANGUAGE_LIST);

    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_list, 1);
    QHBoxLayout* buttons = OkCancelRow(this);
    buttons->insertStretch(0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    RelabelDialog(this, IDD_LANGUAGE);
    const QString current = U8(g_languagePath);
    QString currentName;
    bool haveCurrent = false;
    QStringList names;
    for (const LanguageFile& f : ListAllLanguageFiles()) {
        names << U8(f.display);
        // Paths are compared without regard to case, and the first match is kept.
        if (!haveCurrent && U8(f.path).compare(current, Qt::CaseInsensitive) == 0) {
            currentName = U8(f.display);
            haveCurrent = true;
        }
    }
    // A sorted drop-down list orders its entries alphabetically without regard to
    // case, and selecting by text finds the first entry that begins with it, in
    // any case.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names that differ only in case compare as equal, and the stable sort keeps them in the
        // order of the files.
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_list->addItems(names);
    // Adding entries to an empty combo box selects the first one. Without this, OK would switch to
    // that language when the current file is not listed.
    m_list->setCurrentIndex(-1);
    if (haveCurrent) {
        for (int i = 0; i < m_list->count(); ++i) {
            // A shorter name sorts before a longer one that begins with it, so "English" is
            // reached before "English (US)".
            if (m_list->itemText(i).startsWith(currentName, Qt::CaseInsensitive)) {
                m_list->setCurrentIndex(i);
                break;
            }
        }
    }
}

void CLanguageDlg::accept()
{
    // Nothing selected (the current file is not in the folder): the language stays.
    if (m_list->currentIndex() >= 0) {
        const std::string chosen = U8(m_list->currentText());
        for (const LanguageFile& f : ListAllLanguageFiles()) {
            // The first file with this exact name wins. If the file has gone since the dialog
            // opened, no signal is sent and the dialog just closes.
            if (f.display == chosen) {
                emit languageChosen(f.title, f.path);
                break;
            }
        }
    }
    QDialog::accept();
}

}  // namespace varo
