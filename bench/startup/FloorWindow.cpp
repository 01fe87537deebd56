// bench_startup_floor: the bare Qt 6 Widgets program the start-up of qx741 is
// measured against. The same kind of main window as the program's, built with the
// same flags: a menu bar of five menus, a toolbar, four tabs, one of them a table
// of 128 rows and 17 columns, a status bar, the program's window size. It is stopped
// at its first painted frame by the same header as the program.
#include "common/FirstFrame.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

class Cells : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 128; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 17; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return QStringLiteral("%1.%2").arg(index.row() + 1).arg(index.column());
    }
};

void AddMenu(QMenuBar* bar, const QString& title, int items)
{
    QMenu* menu = bar->addMenu(title);
    for (int i = 0; i < items; ++i)
        menu->addAction(QStringLiteral("%1 item %2").arg(title).arg(i + 1));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    varo::EndAtFirstFrameWhenAsked(app);
    QMainWindow window;
    // The program's menus hold about this many items each.
    AddMenu(window.menuBar(), QStringLiteral("&File"), 16);
    AddMenu(window.menuBar(), QStringLiteral("&Edit"), 14);
    AddMenu(window.menuBar(), QStringLiteral("&Program"), 4);
    AddMenu(window.menuBar(), QStringLiteral("&Setting"), 2);
    AddMenu(window.menuBar(), QStringLiteral("&Help"), 1);
    QToolBar* tools = window.addToolBar(QStringLiteral("Standard"));
    tools->setIconSize(QSize(16, 18));
    QPixmap icon(16, 18);
    icon.fill(Qt::darkGray);
    for (int i = 0; i < 10; ++i)
        tools->addAction(QIcon(icon), QString());
    auto* tabs = new QTabWidget;
    Cells cells;
    auto* table = new QTableView;
    table->setModel(&cells);
    tabs->addTab(table, QStringLiteral("Channels"));
    for (const char* name : {"Function", "VFO", "FM radio"})
        tabs->addTab(new QWidget, QString::fromLatin1(name));
    window.setCentralWidget(tabs);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1040, 667);
    window.show();
    return app.exec();
}
