// On the accessibility bus (run by on-bus.sh): the notice of a frequency changed to
// fit the band reaches a screen reader as an alert while the focus stays in the
// table, and it is named by its text. Offscreen, Qt hands out no such events.
#include "support/GridClicks.h"
#include "support/PagesFixture.h"

#include "image/Frequency.h"
#include "pages/CellEditors.h"
#include "pages/ChannelPage.h"
#include "pages/ChannelTable.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QTest>
#include <cstdio>

using namespace varo;

namespace {
QList<QPair<QAccessible::Event, QObject*>> g_seen;
QAccessible::UpdateHandler g_platform = nullptr;
// Notes each event and hands it on to the bus as before.
void Record(QAccessibleEvent* e)
{
    g_seen.append({e->type(), e->object()});
    if (g_platform) g_platform(e);
}
}  // namespace

class AnnounceTest : public QObject {
    Q_OBJECT
private slots:
    void clampNoticeIsAnnounced()
    {
        PageTestEnv env;
        env.Doc().Record(1).SetRxFreq(Frequency::Typed("145.52500").OnGrid(env.Doc().Limits()));
        CChannelPage page(env.Doc(), nullptr);
        QVERIFY(ShowActive(&page));
        g_platform = QAccessible::installUpdateHandler(&Record);
        ClickChannelCell(page.Table(), 1, CChannelPage::ColRxFreq);
        QTRY_VERIFY(page.FreqEdit()->hasFocus());
        page.FreqEdit()->selectAll();
        TypeAndPress(QStringLiteral("520"));
        QTRY_VERIFY(page.AdjustNotice()->isVisible());
        QAccessible::installUpdateHandler(g_platform);
        QVERIFY(g_seen.contains(qMakePair(QAccessible::Alert, static_cast<QObject*>(page.AdjustNotice()))));
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(page.AdjustNotice());
        QVERIFY(notice);
        QCOMPARE(notice->text(QAccessible::Name), page.LastAdjustTip());
        QVERIFY(page.LastAdjustTip().contains(QStringLiteral("479.99500")));
        // The focus stayed in the table: the notice took none.
        QVERIFY(!page.AdjustNotice()->hasFocus());
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The bridge switches on once it has reached the accessibility bus.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
        std::puts("SKIP: Qt's accessibility is not active (no accessibility bus)");
        return 77;
    }
    AnnounceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AnnounceTest.moc"
