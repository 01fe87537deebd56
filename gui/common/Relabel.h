#pragma once
// Control numbers on Qt widgets, and relabelling from the language file by number.
#include <QString>
#include <string>

class QWidget;
class QMenuBar;

namespace varo {

// Stores the control (or dialog) number on the widget.
void SetCtrlId(QWidget* w, int id);
// The stored control number, or 0 when none was set.
int CtrlId(const QWidget* w);
// The first descendant of parent with control number id that belongs to parent's
// own dialog (not to a dialog or page embedded in it); nullptr when none.
QWidget* FindCtrl(QWidget* parent, int id);

// Marks w as a dialog or page of its own, number dialogNumber, before its first
// relabelling, so that relabelling the widget around it leaves its controls alone.
void MarkDialog(QWidget* w, int dialogNumber);

// Caption from "Resource" key dialogNumber when not empty; then every control of
// this dialog (through layouts and group boxes, but not inside another embedded
// dialog or page, i.e. a descendant widget that carries a dialog number of its own)
// gets the text of its number when not empty. A list, edit or the like without a
// label of its own becomes the buddy of the label laid out before it, which a
// screen reader reads as its name.
void RelabelDialog(QWidget* dialog, int dialogNumber);

// The part of RelabelDialog that gives unlabelled controls their labels, for a
// dialog whose texts are set otherwise.
void LabelControls(QWidget* dialog);

// A visible text as a screen reader should say it: mnemonic marks and line
// breaks taken out.
QString SpokenText(const QString& text);
// The name a screen reader gives w, for a control that no visible label names
// (set again at each relabelling, so that it follows the language).
void SetSpokenName(QWidget* w, const QString& name);

// UTF-8 bytes from the core to a QString and back.
inline QString U8(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}
inline std::string U8(const QString& s)
{
    return s.toUtf8().toStdString();
}
// GetLangText as a QString.
QString LangText(const char* key);

}  // namespace varo
