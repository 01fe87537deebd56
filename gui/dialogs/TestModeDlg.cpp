#include "dialogs/TestModeDlg.h"

#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "dialogs/ConnectionCheckDlg.h"
#include "document/VaroDoc.h"
#include "service/ServiceTransfer.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace varo {

namespace {
constexpr int ValueMax = 255;

// The radio exchanges run on this thread and the dialog does not answer meanwhile;
// the wait cursor says so.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Boxes shown in the middle of an exchange wait for the user: normal cursor.
class ServicePrompts : public QtPrompts {
public:
    explicit ServicePrompts(QWidget* parent = nullptr) : QtPrompts(parent), m_parentWidget(parent) {}
    bool Confirm(const std::string& captionKey, const std::string& textKey,
                 const std::string& suffix = {}) override
    {
        ArrowWhileAsking arrow;
        return QtPrompts::Confirm(captionKey, textKey, suffix);
    }
    void Notify(const std::string& captionKey, const std::string& textKey, PromptIcon icon,
                const std::string& suffix = {}) override
    {
        ArrowWhileAsking arrow;
        QtPrompts::Notify(captionKey, textKey, icon, suffix);
    }
    // With "Check connection", which shows the check of every device in a window.
    void NotifyNoRadio(const std::string& captionKey, const std::string& textKey,
                       const std::string& suffix = {}) override
    {
        ArrowWhileAsking arrow;
        const std::string text = textKey.empty() ? suffix : GetLangText(textKey) + suffix;
        QtPrompts::Box box{LangText(captionKey.c_str()), U8(text), PromptIcon::Error,
                           QMessageBox::Ok | QMessageBox::Help};
        box.buttonTexts = {{QMessageBox::Help, LangText("IDS_CHECK_BUTTON")}};
        box.defaultButton = QMessageBox::Ok;
        if (ShowBox(m_parentWidget, box) != QMessageBox::Help) return;
        CheckRequest request;
        request.settingsPath = g_settingsPath;
        ConnectionCheckDlg(request, m_parentWidget).exec();
    }

private:
    QWidget* m_parentWidget;
    struct ArrowWhileAsking {
        bool waiting = QApplication::overrideCursor() != nullptr;
        ArrowWhileAsking()
        {
            if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
        ~ArrowWhileAsking()
        {
            if (waiting) QApplication::restoreOverrideCursor();
        }
        ArrowWhileAsking(const ArrowWhileAsking&) = delete;
        ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;
    };
};
constexpr int BandEditLength = 3;
constexpr int BandListEntries = 10;
}  // namespace

ServiceScrollBar::ServiceScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    // Dragging shows the thumb only; the value is taken when the thumb is released.
    setTracking(false);
    // Qt's scroll bars invert the arrow keys by default; here Right means one more.
    setInvertedControls(false);
    // Its "Scroll here" would move the thumb past the dialog's own position, which
    // then no longer matches the value shown and stored.
    setContextMenuPolicy(Qt::NoContextMenu);
}

namespace {
// The keys that scroll a scroll-bar control; only their release ends a scroll.
bool IsScrollKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}
}  // namespace

void ServiceScrollBar::mouseReleaseEvent(QMouseEvent* e)
{
    QScrollBar::mouseReleaseEvent(e);
    // The middle button drags the thumb too; its release ends that scroll.
    if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton) emit scrollEnded();
}

// Up is one step left and Down one step right, as on a dialog's scroll-bar
// control (uninverted, Qt would turn them the other way round).
void ServiceScrollBar::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        triggerAction(e->key() == Qt::Key_Up ? SliderSingleStepSub : SliderSingleStepAdd);
        e->accept();
        return;
    }
    QScrollBar::keyPressEvent(e);
}

// A scroll-bar control of the dialog does not follow the wheel: its value changes
// only by the steps and the thumb, each ending in a commit.
void ServiceScrollBar::wheelEvent(QWheelEvent* e)
{
    e->accept();
}

// Any other key released here (the Tab that brought the focus, a modifier) scrolled
// nothing and must not store the position over the selected item's value.
void ServiceScrollBar::keyReleaseEvent(QKeyEvent* e)
{
    QScrollBar::keyReleaseEvent(e);
    if (!e->isAutoRepeat() && IsScrollKey(e->key())) emit scrollEnded();
}

CTestModeDlg::CTestModeDlg(CVaroDoc& doc, SerialPort& port, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_prompts(new ServicePrompts(this)),
      m_transfer(new ServiceTransfer(doc, port, *m_prompts))
{
    setWindowTitle(QStringLiteral("测试模式"));
    auto* top = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    m_list = new QListWidget(this);
    SetCtrlId(m_list, IdcCalList);
    m_list->setMinimumWidth(260);
    m_scroll = new ServiceScrollBar(this);
    SetCtrlId(m_scroll, IdcScroll);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_value = new QLineEdit(this);
    m_value->setReadOnly(true);
    SetCtrlId(m_value, IdcValue);
    left->addWidget(m_list, 1);
    left->addWidget(m_scroll);
    left->addWidget(m_value);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* bands = new QGridLayout;
    const char* bandNames[2] = {"VHF", "UHF"};
    const int bandIds[4] = {IdcVhfLow, IdcVhfHigh, IdcUhfLow, IdcUhfHigh};
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < 4; ++i) {
        m_band[i] = new QLineEdit(this);
        m_band[i]->setMaxLength(BandEditLength);
        m_band[i]->setValidator(digits);
        m_band[i]->setMaximumWidth(60);
        SetCtrlId(m_band[i], bandIds[i]);
    }
    for (int b = 0; b < 2; ++b) {
        bands->addWidget(new QLabel(QLatin1String(bandNames[b]), this), b, 0);
        bands->addWidget(m_band[2 * b], b, 1);
        bands->addWidget(new QLabel(QStringLiteral("-"), this), b, 2);
        bands->addWidget(m_band[2 * b + 1], b, 3);
    }
    right->addLayout(bands);

    auto button = [this, right](int id, const QString& text, void (CTestModeDlg::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        SetCtrlId(b, id);
        connect(b, &QPushButton::clicked, this, slot);
        right->addWidget(b);
        return b;
    };
    button(1, QStringLiteral("确定"), &CTestModeDlg::OnStoreBandLimits);
    button(IdcStartTuning, QStringLiteral("启动调测模式"), &CTestModeDlg::OnStartTuning);
    button(IdcReadAll, QStringLiteral("全部读取"), &CTestModeDlg::OnReadAll);
    button(IdcWriteAll, QStringLiteral("全部写入"), &CTestModeDlg::OnWriteAll);
    button(IdcReadCal, QStringLiteral("读调测和频段"), &CTestModeDlg::OnReadCalibration);
    button(IdcWriteCal, QStringLiteral("写调测和频段"), &CTestModeDlg::OnWriteCalibration);
    button(IdcOpenData, QStringLiteral("打开数据"), &CTestModeDlg::OnOpenData);
    button(IdcSaveData, QStringLiteral("保存数据"), &CTestModeDlg::OnSaveData);
    button(2, QStringLiteral("取消"), &CTestModeDlg::reject);

    // Kept for the model's band list; the user cannot reach it.
    m_bandLabel = new QLabel(this);
    SetCtrlId(m_bandLabel, IdcBandLabel);
    m_bandList = new QComboBox(this);
    SetCtrlId(m_bandList, IdcBandList);
    m_bandLabel->hide();
    m_bandLabel->setEnabled(false);
    m_bandList->hide();
    m_bandList->setEnabled(false);
    right->addStretch(1);
    top->addLayout(right);

    connect(m_list, &QListWidget::currentRowChanged, this, &CTestModeDlg::OnSelectionChanged);
    connect(m_scroll, &QScrollBar::actionTriggered, this, &CTestModeDlg::OnScrollAction);
    connect(m_scroll, &QScrollBar::sliderReleased, this, &CTestModeDlg::OnThumbReleased);
    connect(m_scroll, &ServiceScrollBar::scrollEnded, this, &CTestModeDlg::OnScrollEnded);

    m_openData = [this] { DefaultOpenData(); };
    m_saveData = [this] { DefaultSaveData(); };

    RefreshBandEdits();
    FillBandList();
    ListReload();
}

CTestModeDlg::~CTestModeDlg() = default;

bool CTestModeDlg::LiveTuning() const
{
    return m_transfer->LiveTuning();
}

void CTestModeDlg::RefreshBandEdits()
{
    BandTexts t = ReadBandSettings(g_settingsPath);
    m_band[0]->setText(U8(t.VhfLow));
    m_band[1]->setText(U8(t.VhfHigh));
    m_band[2]->setText(U8(t.UhfLow));
    m_band[3]->setText(U8(t.UhfHigh));
}

void CTestModeDlg::FillBandList()
{
    m_bandList->clear();
    for (int i = 0; i < BandListEntries; ++i)
        m_bandList->addItem(U8(ProgramSettings().BandChoice(i)));
    m_bandList->setCurrentIndex(m_doc.MatchModelEntry());
}

void CTestModeDlg::ListReload()
{
    RelabelDialog(this, DialogId);
    // No visible label names these: a screen reader gets names of their own.
    SetSpokenName(m_list, LangText("IDS_A11Y_CAL_LIST"));
    SetSpokenName(m_scroll, LangText("IDS_A11Y_CAL_SCROLL"));
    SetSpokenName(m_value, LangText("IDS_A11Y_CAL_VALUE"));
    for (int i = 0; i < 4; ++i)
        SetSpokenName(m_band[i], LangText(i % 2 ? "IDS_A11Y_BAND_HIGH" : "IDS_A11Y_BAND_LOW")
                                     .arg(i < 2 ? QStringLiteral("VHF") : QStringLiteral("UHF")));
    m_scroll->setRange(0, ValueMax);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(16);
    RebuildListLines(0);
    ShowPosition(CalibrationValue(m_doc.Image(), 0));
}

void CTestModeDlg::RebuildListLines(int select)
{
    // Filling and selecting here is not a user's selection: no tuning frame.
    QSignalBlocker block(m_list);
    m_list->clear();
    std::vector<std::string> names = CalibrationItemNames();
    for (std::size_t p = 0; p < names.size(); ++p)
        m_list->addItem(U8(CalibrationLine(names[p], CalibrationValue(m_doc.Image(), int(p)))));
    if (select >= 0 && select < m_list->count()) m_list->setCurrentRow(select);
}

void CTestModeDlg::ShowPosition(int pos)
{
    m_position = pos;
    QSignalBlocker block(m_scroll);
    m_scroll->setSliderPosition(pos);
    m_scroll->setValue(pos);
    m_value->setText(QString::number(pos));
}

// After a read the scroll bar must show the selected item's new byte: left at the old
// one, the next scroll would store a value derived from what the radio no longer holds.
void CTestModeDlg::ShowSelectedValue()
{
    const int row = m_list->currentRow();
    if (row >= 0) ShowPosition(CalibrationValue(m_doc.Image(), row));
}

void CTestModeDlg::OnSelectionChanged(int row)
{
    if (row < 0) return;
    ShowPosition(CalibrationValue(m_doc.Image(), row));
    if (m_transfer->LiveTuning()) m_transfer->SendTuningValue(row);
}

// The scroll bar keeps its own position: single steps wrap around 0 and 255, page
// steps and jumps leave it where it was; only the thumb's release moves it freely.
void CTestModeDlg::OnScrollAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        ShowPosition(m_position == 0 ? ValueMax : m_position - 1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        ShowPosition(m_position == ValueMax ? 0 : m_position + 1);
        break;
    case QAbstractSlider::SliderMove:
        return;  // dragging: the thumb follows the mouse, the value waits for the release
    default: ShowPosition(m_position); break;
    }
    // Qt applies the action after this signal; pin it to our position.
    m_scroll->setSliderPosition(m_position);
}

void CTestModeDlg::OnThumbReleased()
{
    ShowPosition(m_scroll->sliderPosition());
}

void CTestModeDlg::OnScrollEnded()
{
    int row = m_list->currentRow();
    if (row < 0) return;
    CommitCalibrationValue(m_doc, row, m_position);
    if (m_transfer->LiveTuning()) m_transfer->SendTuningValue(row);
    RebuildListLines(row);
}

void CTestModeDlg::OnStoreBandLimits()
{
    BandTexts t{U8(m_band[0]->text()), U8(m_band[1]->text()), U8(m_band[2]->text()), U8(m_band[3]->text())};
    if (StoreBandLimits(m_doc, t, *m_prompts) == BandStoreResult::Cancelled) RefreshBandEdits();
}

void CTestModeDlg::OnStartTuning()
{
    WaitCursor wait;
    m_transfer->StartLiveTuning(std::max(0, m_list->currentRow()));
}

// A read that stopped early has still stored the blocks it got: the lines show
// them, with the selection kept.
void CTestModeDlg::OnReadAll()
{
    bool ok;
    {
        WaitCursor wait;
        ok = m_transfer->ReadAll();
    }
    RebuildListLines(ok ? 0 : m_list->currentRow());
    ShowSelectedValue();
}

void CTestModeDlg::OnWriteAll()
{
    WaitCursor wait;
    m_transfer->WriteAll();
}

void CTestModeDlg::OnReadCalibration()
{
    bool ok;
    {
        WaitCursor wait;
        ok = m_transfer->ReadCalibrationAndBand();
    }
    if (!ok) {
        RebuildListLines(m_list->currentRow());
        ShowSelectedValue();
        return;
    }
    RebuildListLines(0);
    ShowSelectedValue();
    StoreBandLimitsFromImage(m_doc, *m_prompts);
    RefreshBandEdits();
}

void CTestModeDlg::OnWriteCalibration()
{
    WaitCursor wait;
    m_transfer->WriteCalibrationAndBand();
}

void CTestModeDlg::OnOpenData()
{
    if (m_openData) m_openData();
    ListReload();
}

void CTestModeDlg::OnSaveData()
{
    if (m_saveData) m_saveData();
}

void CTestModeDlg::reject()
{
    m_transfer->EndLiveTuning();
    QDialog::reject();
}

void CTestModeDlg::DefaultOpenData()
{
    if (m_doc.IsModified()) {
        QtPrompts::SaveAnswer a = m_prompts->AskSaveChanges(U8(m_doc.DisplayName()));
        if (a == QtPrompts::SaveAnswer::Cancel) return;
        if (a == QtPrompts::SaveAnswer::Yes) {
            DefaultSaveData();
            if (m_doc.IsModified()) return;
        }
    }
    QString path = QFileDialog::getOpenFileName(this, QString(), U8(g_programFolder),
                                                QStringLiteral("*.pgm (*.pgm);;* (*)"));
    if (!path.isEmpty()) m_doc.OpenFile(U8(path), *m_prompts);
}

void CTestModeDlg::DefaultSaveData()
{
    std::string path = m_doc.PathName();
    if (!path.empty()) {
        if (!m_doc.ConfirmSave(*m_prompts)) return;
    } else {
        QString chosen = QFileDialog::getSaveFileName(this, QString(), U8(g_programFolder),
                                                      QStringLiteral("*.pgm (*.pgm)"));
        if (chosen.isEmpty()) return;
        if (!chosen.endsWith(QLatin1String(".pgm"), Qt::CaseInsensitive)) chosen += QLatin1String(".pgm");
        path = U8(chosen);
    }
    m_doc.FixUpImage();
    m_doc.SaveFile(path, *m_prompts);
}

}  // namespace varo
