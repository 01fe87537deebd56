/*
 * Builds a row of label, text field and count that stays hidden until Open shows it. The bar does
 * no filtering itself: each change of the field's text goes out as TextChanged, and the owner
 * answers with the finished count text through SetCount. Escape is caught in an event filter on
 * the field, before the field handles it.
 */
#include "pages/FilterBar.h"

#include "common/Relabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace varo {

FilterBar::FilterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilterBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("FilterField"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    m_label->setBuddy(m_field);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("FilterCount"));
    row->addWidget(m_label);
    row->addWidget(m_field, 1);
    row->addWidget(m_count);
    row->addStretch(1);
    connect(m_field, &QLineEdit::textChanged, this, &FilterBar::TextChanged);
    Relabel();
    hide();
}

void FilterBar::Relabel()
{
    m_label->setText(LangText("IDS_FILTER_LABEL"));
}

void FilterBar::Open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FilterBar::Clear()
{
    // Clearing a field that held text emits TextChanged with an empty text, so the listener shows
    // its rows again; an already empty field sends nothing.
    m_field->clear();
    hide();
}

QString FilterBar::Text() const
{
    return m_field->text();
}
void FilterBar::SetCount(const QString& text)
{
    m_count->setText(text);
}
QString FilterBar::CountText() const
{
    return m_count->text();
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Clear comes before Closed, so that the table has dropped its filter by the time it takes
        // the focus.
        Clear();
        emit Closed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace varo
