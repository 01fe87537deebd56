#pragma once
// The filter field above a table (Ctrl+F): the rows whose texts contain what is
// typed are shown, with the count of them. Esc in the field clears it and closes
// the bar; the table takes the focus back.
#include <QWidget>

class QLabel;
class QLineEdit;

namespace varo {

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    // Shows the bar and puts the focus in the field, its text selected.
    void Open();
    // Empties the field and hides the bar.
    void Clear();
    QLineEdit* Field() const { return m_field; }
    QString Text() const;
    // "12 of 87 channels".
    void SetCount(const QString& text);
    QString CountText() const;
    // The label from the language file.
    void Relabel();

signals:
    void TextChanged(const QString& text);
    // Esc closed the bar.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
};

}  // namespace varo
