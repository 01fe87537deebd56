/*
 * Shows a finished comparison: a summary line over a list with one row for each difference. The
 * differences are turned into text in the constructor, so the dialog keeps no reference to the
 * caller's vector.
 */
#include "dialogs/CompareDlg.h"

#include "common/CommandIds.h"
#include "common/Relabel.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace varo {

CompareDlg::CompareDlg(const std::vector<FieldDifference>& differences, const QString& otherFile,
                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareDlg"));
    setWindowTitle(LangText("IDS_COMPARE_TITLE"));
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    // The count fills the first marker and the bare file name the next. The name goes in last, so
    // a "%1" within it is not taken for a marker. With no differences the list below stays empty.
    m_summary->setText(
        differences.empty()
            ? LangText("IDS_COMPARE_EQUAL")
            : LangText("IDS_COMPARE_COUNT").arg(differences.size()).arg(QFileInfo(otherFile).fileName()));
    m_list = new QListWidget(this);
    m_list->setMinimumSize(480, 320);
    for (const FieldDifference& d : differences)
        m_list->addItem(U8(DifferenceLine(d)));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    SetCtrlId(ok, IDC_OK);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    RelabelDialog(this, IDD_COMPARE);
}

}  // namespace varo
