/*
 * Builds a dialog's button row, its clicks wired to accept and reject, and numbers both buttons so
 * that RelabelDialog can replace the English texts.
 */
#include "common/DialogButtons.h"

#include "common/CommandIds.h"
#include "common/Relabel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace varo {

QHBoxLayout* OkCancelRow(QDialog* dialog)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    SetCtrlId(ok, IDC_OK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    SetCtrlId(cancel, IDC_CANCEL);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Created without a parent; the layout the caller adds it to takes ownership.
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace varo
