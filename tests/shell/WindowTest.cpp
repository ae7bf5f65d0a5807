// The whole window, as the operator meets it: real widgets offscreen, a real
// serial port on pseudo-terminals, a clock the test moves on.

#include "acquisition/JournalFormat.h"
#include "acquisition/LogGridView.h"
#include "chart/ChartView.h"
#include "meter/Frame.h"
#include "meter/MeasureMode.h"
#include "shell/Form1.h"
#include "shell/QtDialogs.h"
#include "support/ComDevices.h"
#include "support/ErrorPrinter.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/Pty.h"
#include "support/QtPrinters.h"
#include "support/RecordingDialogs.h"
#include "support/Typefaces.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Part of what the system says of a device that is not there.
#ifdef Q_OS_WIN
constexpr char16_t missingDevice[] = u"no device";
#else
constexpr char16_t missingDevice[] = u"No such file or directory";
#endif

// pH 7.00, 25.0 C, ATC; pH 4.1, 77.0 F, MTC; -150 mV.
constexpr const char* ph700 = "<6A8C08FA>";
constexpr const char* ph41 = "<47F940FA>";
constexpr const char* mv150 = "<073A08FA>";

// Every control of the window with its place in pixels (its twips / 15) and
// its font's size in points, as designed.
struct Control {
    const QWidget* widget;
    QRect pixels;
    double points;
};
std::vector<Control> designed(const Form1Probe& ui)
{
    return {
        {ui.Picture1, {16, 8, 867, 619}, 9},      {ui.MSFlexGrid1, {16, 632, 513, 201}, 10.5},
        {ui.Frame2, {584, 656, 161, 49}, 9},      {ui.txtSqt[0], {8, 16, 33, 25}, 14.25},
        {ui.Label1, {40, 16, 12, 21}, 15.75},     {ui.txtSqt[1], {56, 16, 41, 25}, 14.25},
        {ui.Label2, {96, 16, 12, 21}, 15.75},     {ui.txtSqt[2], {112, 16, 41, 25}, 14.25},
        {ui.Combo1, {768, 672, 97, 32}, 15.75},   {ui.Command1, {584, 752, 129, 41}, 15.75},
        {ui.cmdExit, {720, 752, 129, 41}, 15.75},
    };
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(links.isValid());
        devices.set(1, com1.slavePath());
        devices.set(3, com3.slavePath());
    }
    void setPort(int n, const QString& path) { devices.set(n, path); }
    // The device the window names for COMn when it leads to path: the path on
    // Linux, the system's COMn on Windows.
    static QString device(int n, const QString& path)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(path);
        return u"COM"_qs + QString::number(n);
#else
        Q_UNUSED(n);
        return path;
#endif
    }
    // COMn as the port box's tooltip names it when it leads to path.
    static QString boxName(int n, const QString& path)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(path);
        return u"COM%1"_qs.arg(n);
#else
        return u"COM%1: "_qs.arg(n) + path;
#endif
    }
    // COMn as the port's notice names it when it leads to path: with its
    // device on Linux, on Windows by the system's name alone (never "COM1 (COM1)").
    static QString noticeName(int n, const QString& path)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(path);
        return u"COM%1:"_qs.arg(n);
#else
        return u"COM%1 ("_qs.arg(n) + path + u"):"_qs;
#endif
    }
    // A device name of the test's own that does not exist yet. Serial lock
    // files are named after the device's base name: keep it unique.
    QString linkPath() const
    {
        return links.filePath(u"meter-"_qs + QFileInfo(links.path()).fileName());
    }
    void start(const std::function<void(Form1&)>& beforeLoad = {})
    {
        ui.reset();  // the probe never outlives its window
        form = std::make_unique<Form1>(clock, dialogs, viewer);
        ui = std::make_unique<Form1Probe>(*form);
        if (beforeLoad) beforeLoad(*form);
        form->Form_Load();
        // The test drives the ticks itself; the timer stays on but never fires.
        ui->Timer1.setInterval(24 * 3600 * 1000);
    }
    // One second passes and the timer ticks.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            QApplication::processEvents();  // the second in between: what the meter sent arrives
            clock.advance(1);
            form->Timer1_Timer();
        }
    }
    // The meter sends a frame and a sampling moment (five ticks) takes it.
    void reading(const char* frame, Pty& line)
    {
        ASSERT_TRUE(line.write(frame));
        tick(5);
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < ui->grid.columns(); ++c) cells.append(ui->grid.text(r, c));
        return cells;
    }
    void pressEnterIn(int box, const QString& h, const QString& m, const QString& s)
    {
        const QString texts[] = {h, m, s};
        for (int i = 0; i < 3; ++i) {
            ui->txtSqt[i]->selectAll();
            QTest::keyClicks(ui->txtSqt[i], texts[i]);
        }
        QTest::keyClick(ui->txtSqt[box], Qt::Key_Return);
    }

    ComDevices devices;
    QTemporaryDir links;
    Pty com1, com3;
    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(12, 0, 0))};
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Probe> ui;
    int sampling = 1;  // the sampling moment to come, counted from start
};

TEST_F(Window, LooksAsDesigned)
{
    start();
    EXPECT_EQ(form->windowTitle(), u"Korvan PC-Link");
    EXPECT_EQ(form->size(), QSize(895, 847));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window cannot be resized";
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(QFontInfo(form->font()).family(), arialFamily);

    const std::vector<Control> controls = designed(*ui);
    for (const Control& c : controls) {
        EXPECT_EQ(c.widget->geometry(), c.pixels) << c.widget->objectName().toStdString();
        EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), c.points) << c.widget->objectName().toStdString();
    }
    EXPECT_TRUE(ui->Label1->font().bold());
    EXPECT_EQ(ui->Frame2->title(), u"Set Timer");
    EXPECT_EQ(ui->Command1->text(), u"Export");
    EXPECT_EQ(ui->cmdExit->text(), u"Exit");
    EXPECT_EQ(ui->txtSqt[0]->text(), u"0");
    EXPECT_EQ(ui->txtSqt[1]->text(), u"0");
    EXPECT_EQ(ui->txtSqt[2]->text(), u"5");
    EXPECT_EQ(ui->Combo1->currentText(), u"COM1");
    ASSERT_EQ(ui->Combo1->count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ui->Combo1->itemText(i), u"COM"_qs + QString::number(i + 1));
}

// A screen too small for the window: drawn smaller by the factor that fits
// its free area with the frame, every control in its design's place and font
// at that factor; a screen large enough draws the design as it is again.
TEST_F(Window, ShrinksToFitASmallScreenWithTheDesignsProportions)
{
    start();
    ASSERT_TRUE(com1.write(ph700));
    tick(5);
    ASSERT_TRUE(com1.write(ph41));
    tick(5);
    const std::vector<Control> controls = designed(*ui);
    const QMargins frame(1, 20, 1, 1);
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 720), QSize(1024, 600)}) {
        SCOPED_TRACE(screen.height());
        ui->fitTo(QRect(QPoint(0, 0), screen), frame);
        const double k = ui->scale();
        EXPECT_LT(k, 1);
        EXPECT_LE(form->height() + 21, screen.height()) << "the window and its frame fit";
        EXPECT_GE(form->height() + 21, screen.height() - 2) << "as large as fits";
        EXPECT_NEAR(form->width(), 895 * k, 1);
        for (const Control& c : controls) {
            const QRect& g = c.widget->geometry();
            const std::string name = c.widget->objectName().toStdString();
            EXPECT_NEAR(g.x(), c.pixels.x() * k, 1) << name;
            EXPECT_NEAR(g.y(), c.pixels.y() * k, 1) << name;
            EXPECT_NEAR(g.width(), c.pixels.width() * k, 1) << name;
            EXPECT_NEAR(g.height(), c.pixels.height() * k, 1) << name;
            EXPECT_TRUE(c.widget->parentWidget()->rect().contains(g)) << name;
            EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), c.points * k) << name;
        }
        EXPECT_DOUBLE_EQ(ui->Picture1->label(ChartElement::lblSX, 0)->font().pointSizeF(), 10.5 * k);
        EXPECT_NEAR(ui->MSFlexGrid1->columnWidth(1), 100 * k, 1);  // 1500 twips
        EXPECT_DOUBLE_EQ(ui->Picture1->columnTwips(), 15 / k);
        // The trend is drawn again at the new size: the lead-in starts at the left axis.
        const QImage shot = ui->Picture1->grab().toImage();
        const int axis = static_cast<int>(std::lround(600 * k / 15));
        bool red = false;
        for (int y = 0; y < shot.height(); ++y)
            red = red || shot.pixelColor(axis + 3, y) == QColor(255, 0, 0);
        EXPECT_TRUE(red) << "the trace right of the left axis";
    }
    ui->fitTo(QRect(0, 0, 1280, 1024), frame);
    EXPECT_EQ(ui->scale(), 1);
    EXPECT_EQ(form->size(), QSize(895, 847));
    for (const Control& c : controls) {
        EXPECT_EQ(c.widget->geometry(), c.pixels) << c.widget->objectName().toStdString();
        EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), c.points) << c.widget->objectName().toStdString();
    }
}

// Where the desktop cannot open what Varnel hands it (no program set for
// workbooks, no xdg-open), the window says so once, naming the file; a saved
// workbook stays saved, and nothing counts as a failed export.
TEST_F(Window, AWorkbookOrFolderThatCannotBeOpenedIsToldNamingIt)
{
    start();
    viewer.fails = Error{Error::Code::Other, u"no program is set to open it on this desktop"_qs};
    ASSERT_TRUE(com1.write(ph700));
    tick(5);
    const QString path = links.filePath(u"run.xlsx"_qs);
    dialogs.answer = path;
    ui->Command1->click();
    ui->waitForExport();
    EXPECT_TRUE(QFileInfo::exists(path)) << "the save is kept";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(dialogs.notices.front(),
              u"The log was saved as "_qs + QDir::toNativeSeparators(path) +
                  u", but Varnel cannot open it: no program is set to open it on this "
                  "desktop."_qs);

    // The journal folder, from the log's menu.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == u"Open the journal folder") a->trigger();
        menu->close();
    });
    Q_EMIT ui->MSFlexGrid1->customContextMenuRequested(QPoint(5, 5));
    ASSERT_EQ(dialogs.notices.size(), 2);
    EXPECT_TRUE(dialogs.notices.back().startsWith(u"Varnel cannot open the journal folder "_qs +
                                                  QDir::toNativeSeparators(journal::folder())))
        << dialogs.notices.back().toStdString();
    EXPECT_TRUE(dialogs.notices.back().endsWith(u": no program is set to open it on this desktop."_qs));
}

// Rows selected in the log (a click, Shift+click, Ctrl+click) copy with
// Ctrl+C as tab-separated text with the headings, a row a line, which a
// spreadsheet program pastes as columns; selecting changes no row, and the
// log goes on logging and scrolling meanwhile.
TEST_F(Window, SelectedRowsCopyWithTheirHeadingsAsColumns)
{
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (int i = 0; i < 6; ++i) reading(i % 2 ? ph41 : ph700, com1);
    QTableView& log = *ui->MSFlexGrid1;
    const auto rowAt = [&](int r) { return log.visualRect(log.model()->index(r - 1, 0)).center(); };
    QTest::mouseClick(log.viewport(), Qt::LeftButton, {}, rowAt(2));
    QTest::mouseClick(log.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(4));
    QTest::mouseClick(log.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(6));
    QStringList before;
    for (int r = 1; r <= 6; ++r) before.append(row(r).join(u'|'));

    QSignalSpy copied(ui->MSFlexGrid1, &LogGridView::copied);
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(copied.wait(5000));
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 6) << "the headings, three rows and one, and the last line's end";
    EXPECT_EQ(lines[0], u"SN\tDate\tTime\tMeasure\tTemp"_qs);
    const int copiedRows[] = {2, 3, 4, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i + 1].split(u'\t'), row(copiedRows[i])) << "row " << copiedRows[i];
    EXPECT_EQ(lines[5], QString());

    QStringList after;
    for (int r = 1; r <= 6; ++r) after.append(row(r).join(u'|'));
    EXPECT_EQ(after, before) << "selecting and copying change no row";
    reading(ph700, com1);
    EXPECT_EQ(ui->state.sampleNo, 8) << "the log goes on";
    EXPECT_TRUE(log.selectionModel()->isRowSelected(5, {})) << "the selection stays";
}

TEST_F(Window, FocusMovesInTabOrder)
{
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui->MSFlexGrid1->setFocus();
    const QWidget* expected[] = {ui->txtSqt[0], ui->txtSqt[1], ui->txtSqt[2],  ui->cmdExit,
                                 ui->Combo1,    ui->Command1,  ui->MSFlexGrid1};
    for (const QWidget* w : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The port list's edit field holds the focus for the box.
        while (focus && focus->parentWidget() && focus->parentWidget() == ui->Combo1)
            focus = focus->parentWidget();
        EXPECT_EQ(focus, w) << (focus ? focus->objectName().toStdString() : "none");
    }
}

TEST_F(Window, StartsWithTheDefaultsAndComOneOpen)
{
    start();
    const WindowState& s = ui->state;
    EXPECT_EQ(s.tickCount, 0);
    EXPECT_EQ(s.sampleNo, 1);
    EXPECT_EQ(s.timeScale, 1);
    EXPECT_EQ(s.intervalSeconds, 5);
    EXPECT_EQ(s.measureMode, modeNumber(MeasureMode::Ph));
    EXPECT_EQ(s.lastMode, modeNumber(MeasureMode::Ph));
    EXPECT_EQ(s.startSeconds, 12 * 3600);
    EXPECT_EQ(s.phValue, 0);
    EXPECT_EQ(s.tempValue, 0);
    EXPECT_TRUE(ui->MSComm1.isOpen());
    EXPECT_EQ(ui->MSComm1.portNumber(), 1);
    EXPECT_TRUE(ui->Timer1.isActive());
    EXPECT_EQ(row(0), QStringList({u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u"Temp"_qs}));
    const int widths[] = {1000, 1500, 1600, 1600, 1600};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(ui->grid.columnWidth(c), widths[c]);
    EXPECT_EQ(ui->grid.topRow(), 1);
}

// No meter at start: no modal box, but the window says so and names the device.
TEST_F(Window, StartWithoutComOneIsToldWithoutAModalBox)
{
    setPort(1, u"/nonexistent/tty1"_qs);
    start();
    EXPECT_FALSE(ui->MSComm1.isOpen());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(dialogs.portNotices.size(), 1);
    EXPECT_TRUE(dialogs.portNoticeShown);
    const QString notice = dialogs.portNotices[0];
    EXPECT_TRUE(notice.contains(u"COM1"_qs)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"No readings from "_qs + noticeName(1, u"/nonexistent/tty1"_qs)))
        << notice.toStdString();
    EXPECT_FALSE(notice.contains(u"COM1 (COM1)"_qs)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QString::fromUtf16(missingDevice))) << notice.toStdString();
    // What this platform's user can do about a missing device.
#ifdef Q_OS_WIN
    EXPECT_TRUE(notice.contains(u"Device Manager"_qs) && notice.contains(u"another port"_qs) &&
                !notice.contains(u"dialout"_qs))
        << notice.toStdString();
#else
    EXPECT_TRUE(notice.contains(u"cable"_qs) && notice.contains(u"another port"_qs) &&
                !notice.contains(u"Device Manager"_qs))
        << notice.toStdString();
#endif
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, u"/nonexistent/tty1"_qs) + u", closed"_qs);
    EXPECT_EQ(ui->Combo1->currentText(), u"COM1");
    EXPECT_EQ(ui->grid.text(0, 4), u"Temp");
    tick(12);  // sampling moments on a closed port find no frame
    EXPECT_EQ(ui->state.sampleNo, 1);
    EXPECT_EQ(ui->grid.text(1, 0), QString());
    EXPECT_EQ(dialogs.portNotices.size(), 1) << "the same trouble is not told again";
    EXPECT_TRUE(dialogs.portNoticeShown);
}

TEST_F(Window, ReadingsFromThePortBecomeRowsOnTheFifthTick)
{
    start();
    ASSERT_TRUE(com1.write(ph700));
    tick(4);
    EXPECT_EQ(ui->grid.text(1, 0), QString());
    EXPECT_EQ(ui->state.tickCount, 4);
    tick();
    EXPECT_EQ(row(1), QStringList({u"1"_qs, u"03-07"_qs, u"12:00:05"_qs, u"7.00 pH"_qs, u"25.0°C(ATC)"_qs}));
    EXPECT_EQ(ui->state.tickCount, 0);
    EXPECT_EQ(ui->state.sampleNo, 2);

    // Several frames between two readings: the newest is logged.
    ASSERT_TRUE(com1.write(ph700));
    ASSERT_TRUE(com1.write(ph41));
    tick(5);
    EXPECT_EQ(row(2), QStringList({u"2"_qs, u"03-07"_qs, u"12:00:10"_qs, u"4.1 pH"_qs, u"77.0°F(MTC)"_qs}));
}

TEST_F(Window, NoFrameStillRestartsTheCount)
{
    start();
    ASSERT_TRUE(com1.write("garbage without a start"));
    tick(5);
    EXPECT_EQ(ui->state.tickCount, 0);
    EXPECT_EQ(ui->state.sampleNo, 1);
    ASSERT_TRUE(com1.write(ph700));
    tick(4);
    EXPECT_EQ(ui->state.sampleNo, 1) << "the next attempt is a full interval later";
    tick();
    EXPECT_EQ(ui->state.sampleNo, 2);
}

TEST_F(Window, AModeChangeStartsANewRun)
{
    start();
    for (int i = 0; i < 15; ++i) reading(ph700, com1);
    EXPECT_EQ(ui->grid.rows(), 18);
    reading(mv150, com1);
    EXPECT_EQ(ui->grid.rows(), 18) << "the grid keeps the rows it grew to";
    EXPECT_EQ(ui->grid.columns(), 4);
    EXPECT_EQ(row(0), QStringList({u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs}));
    EXPECT_EQ(row(1), QStringList({u"1"_qs, u"03-07"_qs, u"12:01:20"_qs, u"-150 mV"_qs}));
    for (int r = 2; r < 18; ++r) EXPECT_EQ(row(r), QStringList({{}, {}, {}, {}})) << r;
    EXPECT_EQ(ui->state.sampleNo, 2);
    EXPECT_EQ(ui->state.lastMode, modeNumber(MeasureMode::Mv));
    EXPECT_EQ(ui->state.phValue, 700) << "a mV frame leaves the pH value";
    EXPECT_EQ(ui->grid.columnWidth(1), 2100);
}

TEST_F(Window, TheNewestRowsStayInView)
{
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (int i = 0; i < 9; ++i) reading(ph700, com1);
    EXPECT_EQ(ui->grid.rows(), 12);
    reading(ph700, com1);
    EXPECT_EQ(ui->grid.rows(), 13);
    EXPECT_EQ(ui->grid.topRow(), 2);
    for (int i = 0; i < 20; ++i) reading(ph700, com1);
    EXPECT_EQ(ui->grid.rows(), 33);
    EXPECT_EQ(ui->grid.topRow(), 22);
    QApplication::processEvents();
    // TopRow is the first row shown (at the end of the rows Qt aligns the last
    // one with the bottom, so the top row may start a few pixels down).
    const LogGridView& view = *ui->MSFlexGrid1;
    const QRect top = view.visualRect(ui->grid.index(21, 0));
    EXPECT_GE(top.top(), 0);
    EXPECT_LT(top.top(), top.height());
    const QRect newest = view.visualRect(ui->grid.index(29, 0));
    EXPECT_GE(newest.top(), 0);
    EXPECT_LE(newest.bottom(), view.viewport()->height()) << "the newest reading, row 30, is in view";
}

TEST_F(Window, IntervalEntry)
{
    start();
    struct Case {
        int box;
        const char16_t *h, *m, *s;
        double interval;
        const char16_t* shown;  // the boxes afterwards
    };
    const Case cases[] = {
        {2, u"1", u"0", u"0", 3600, u"1:0:0"},
        {0, u"0", u"1", u"30", 90, u"0:1:30"},
        {1, u"0", u"0", u"90", 90, u"0:0:90"},
        {2, u"0", u"0", u"1", 1, u"0:0:1"},
        {2, u"0", u"0", u"0", 0, u"0:0:1"},
        {2, u"0", u"0", u"2.5", 2.5, u"0:0:2.5"},
        {2, u"0", u"0", u"0.5", 0.5, u"0:0:1"},
        {2, u"0", u"-1", u"30", 1, u"0:0:1"},  // negative: the second the boxes show
        {2, u"0", u"x", u"30", 1, u"0:x:30"},  // not a number: nothing changes
    };
    for (const Case& c : cases) {
        pressEnterIn(c.box, QString::fromUtf16(c.h), QString::fromUtf16(c.m), QString::fromUtf16(c.s));
        EXPECT_EQ(ui->state.intervalSeconds, c.interval) << QString::fromUtf16(c.s).toStdString();
        EXPECT_EQ(ui->txtSqt[0]->text() + u':' + ui->txtSqt[1]->text() + u':' + ui->txtSqt[2]->text(),
                  QString::fromUtf16(c.shown));
    }
    // Typing without Enter changes nothing.
    ui->txtSqt[2]->setText(u"20"_qs);
    EXPECT_EQ(ui->state.intervalSeconds, 1);
}

// Typed text not confirmed with Enter gives way to the interval in use once
// the focus leaves the three boxes, as the port box's text does; moving from
// box to box, a box's own menu and a window of the program taking the
// keyboard for a moment keep it.
struct Leaving {
    const char* name;
    int typedIn;  // the box typed into
    std::function<void(Form1Probe&)> leave;
    bool goesBack;
};

void PrintTo(const Leaving& c, std::ostream* os)
{
    *os << c.name;
}

class IntervalFocus : public Window, public ::testing::WithParamInterface<Leaving> {};

TEST_P(IntervalFocus, TypedTextGivesWayToTheIntervalInUseOnceTheFocusLeaves)
{
    const Leaving& c = GetParam();
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    pressEnterIn(2, u"0"_qs, u"0"_qs, u"20"_qs);
    ASSERT_EQ(ui->state.intervalSeconds, 20);
    QLineEdit* box = ui->txtSqt[c.typedIn];
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, u"7"_qs);
    c.leave(*ui);
    QApplication::processEvents();
    const QString shown = ui->txtSqt[0]->text() + u':' + ui->txtSqt[1]->text() + u':' + ui->txtSqt[2]->text();
    QStringList typed{u"0"_qs, u"0"_qs, u"20"_qs};
    typed[c.typedIn] = u"7"_qs;
    EXPECT_EQ(shown, c.goesBack ? u"0:0:20"_qs : typed.join(u':'));
    EXPECT_EQ(ui->state.intervalSeconds, 20) << "only Enter changes the interval";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, IntervalFocus,
    ::testing::Values(Leaving{"TabToTheNextBox", 0,
                              [](Form1Probe& ui) { QTest::keyClick(ui.txtSqt[0], Qt::Key_Tab); }, false},
                      Leaving{"TabOutOfTheBoxes", 2,
                              [](Form1Probe& ui) { QTest::keyClick(ui.txtSqt[2], Qt::Key_Tab); }, true},
                      Leaving{"BackTabOutOfTheBoxes", 0,
                              [](Form1Probe& ui) { QTest::keyClick(ui.txtSqt[0], Qt::Key_Backtab); }, true},
                      Leaving{"ClickOnTheLog", 1,
                              [](Form1Probe& ui) {
                                  QTest::mouseClick(ui.MSFlexGrid1->viewport(), Qt::LeftButton, {},
                                                    QPoint(20, 20));
                              },
                              true},
                      Leaving{"FocusGivenElsewhere", 2,
                              [](Form1Probe& ui) { ui.Combo1->setFocus(Qt::OtherFocusReason); }, true},
                      Leaving{"TheBoxesMenu", 2,
                              [](Form1Probe& ui) { ui.cmdExit->setFocus(Qt::PopupFocusReason); }, false},
                      Leaving{"AWindowOfTheProgramForAMoment", 2,
                              [](Form1Probe&) {
                                  auto* other = new QWidget;
                                  other->setAttribute(Qt::WA_DeleteOnClose);
                                  other->show();
                                  other->activateWindow();
                                  ASSERT_TRUE(QTest::qWaitForWindowActive(other));
                                  other->close();
                              },
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that begins after a negative entry starts its chart one second before
// its first reading, never after it.
TEST_F(Window, ANegativeIntervalStartsTheNextRunInThePast)
{
    start();
    for (const char16_t* minutes : {u"-1", u"-1000000"}) {
        pressEnterIn(2, u"0"_qs, QString::fromUtf16(minutes), u"30"_qs);
        ASSERT_TRUE(com1.write(ui->state.lastMode == modeNumber(MeasureMode::Ph) ? mv150 : ph700));
        tick();
        const std::int32_t now = QTime(12, 0, 0).secsTo(clock.now().time()) + 12 * 3600;
        EXPECT_EQ(ui->state.startSeconds, now - 1) << QString::fromUtf16(minutes).toStdString();
        EXPECT_EQ(ui->state.sampleNo, 2) << "the run's first row";
    }
}

TEST_F(Window, AShorterIntervalTakesTheNextTick)
{
    start();
    ASSERT_TRUE(com1.write(ph700));
    tick(3);
    pressEnterIn(2, u"0"_qs, u"0"_qs, u"2"_qs);
    EXPECT_EQ(ui->state.tickCount, 3);
    tick();
    EXPECT_EQ(ui->state.sampleNo, 2);
}

TEST_F(Window, ChoosingAPortMovesTheLink)
{
    start();
    tick(3);
    ui->Combo1->setCurrentIndex(2);
    Q_EMIT ui->Combo1->activated(2);  // the operator picks COM3 from the list
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(ui->MSComm1.portNumber(), 3);
    EXPECT_TRUE(ui->MSComm1.isOpen());
    EXPECT_TRUE(ui->Timer1.isActive());
    ASSERT_TRUE(com1.write(ph41));
    ASSERT_TRUE(com3.write(ph700));
    tick(2);  // the count goes on from 3
    EXPECT_EQ(row(1).value(3), u"7.00 pH") << "the reading comes from COM3";
}

TEST_F(Window, AMissingPortFallsBackToComOne)
{
    start();
    ui->Combo1->setCurrentIndex(6);
    Q_EMIT ui->Combo1->activated(6);  // COM7 does not exist
    ASSERT_EQ(dialogs.messages, QStringList(u"The commport number isn't valid,please select again!"_qs));
    EXPECT_EQ(ui->MSComm1.portNumber(), 1);
    EXPECT_TRUE(ui->MSComm1.isOpen());
    EXPECT_EQ(ui->Combo1->currentText(), u"COM1");
    EXPECT_TRUE(ui->Timer1.isActive());
    reading(ph700, com1);
    EXPECT_EQ(ui->state.sampleNo, 2);
}

#ifndef Q_OS_WIN  // a device name of the test's own, VARNEL_COM1 leading to it
TEST_F(Window, WhenComOneFailsTooItIsToldAndTriedEveryTick)
{
    const QString link = linkPath();
    setPort(1, link);
    start();
    ui->Combo1->setCurrentIndex(0);
    Q_EMIT ui->Combo1->activated(0);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(ui->MSComm1.isOpen());
    EXPECT_TRUE(ui->Timer1.isActive());
    EXPECT_TRUE(dialogs.portNoticeShown);
    tick(5);
    ASSERT_TRUE(QFile::link(com1.slavePath(), link));
    reading(ph700, com1);
    EXPECT_FALSE(dialogs.portNoticeShown);
    EXPECT_EQ(row(1).value(3), u"7.00 pH");
}

#endif

// The operator picks a port that works while a notice is up: readings can flow.
TEST_F(Window, AWorkingPortChosenClosesTheNotice)
{
    setPort(1, u"/nonexistent/tty1"_qs);
    start();
    ASSERT_TRUE(dialogs.portNoticeShown);
    ui->Combo1->setCurrentIndex(2);
    Q_EMIT ui->Combo1->activated(2);
    EXPECT_FALSE(dialogs.portNoticeShown);
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(3, com3.slavePath()) + u", open"_qs);
    EXPECT_EQ(ui->Combo1->accessibleDescription(), ui->Combo1->toolTip());
}

TEST_F(Window, TypingAPortNameDoesNotMoveTheLink)
{
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui->Combo1->setCurrentIndex(2);
    Q_EMIT ui->Combo1->activated(2);  // COM3 is in use
    QLineEdit* edit = ui->Combo1->lineEdit();
    for (const QString& typed : {u"COM4"_qs, u"/dev/ttyUSB0"_qs}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        ui->txtSqt[0]->setFocus();  // and the focus leaves the box
        QApplication::processEvents();
        EXPECT_EQ(ui->MSComm1.portNumber(), 3);
        EXPECT_EQ(ui->Combo1->currentText(), u"COM3") << "the port in use is shown again";
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Neither a wheel nor an arrow key over the closed list chooses a port; the
// keys open the list, and choosing in it moves the link.
TEST_F(Window, OnlyChoosingFromTheOpenedListMovesTheLink)
{
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QPointF at = ui->Combo1->rect().center();
    for (const int notch : {-120, -120, 120, -120}) {
        QWheelEvent wheel(at, ui->Combo1->mapToGlobal(at), {}, {0, notch}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(ui->Combo1, &wheel);
    }
    EXPECT_EQ(ui->Combo1->currentIndex(), 0);
    EXPECT_EQ(ui->MSComm1.portNumber(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "one message per notch over absent ports";

    ui->Combo1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(ui->MSComm1.portNumber(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->Combo1->view()->isVisible(); }));
    QTest::keyClick(ui->Combo1->view(), Qt::Key_Down);
    QTest::keyClick(ui->Combo1->view(), Qt::Key_Down);
    QTest::keyClick(ui->Combo1->view(), Qt::Key_Return);
    EXPECT_EQ(ui->MSComm1.portNumber(), 3);
    EXPECT_TRUE(ui->MSComm1.isOpen());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Window, ThePortListNamesTheDeviceAndWhetherItIsOpen)
{
    start();
    EXPECT_EQ(ui->Combo1->accessibleName(), u"Serial port");
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", open"_qs);
    EXPECT_EQ(ui->Combo1->accessibleDescription(), ui->Combo1->toolTip());
    ui->Combo1->setCurrentIndex(6);
    Q_EMIT ui->Combo1->activated(6);  // COM7 does not exist: back to COM1
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", open"_qs);
    com1.closeMaster();  // the line goes
    tick();
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", closed"_qs);
    EXPECT_EQ(ui->Combo1->accessibleDescription(), ui->Combo1->toolTip());
}

#ifndef Q_OS_WIN  // a device name of the test's own; Windows: ComPort in tests/meter
// A pulled cable is told once, without a modal box, in place of a quiet
// port's notice, and nothing is logged meanwhile; the device back under its
// name closes the notice, counts its quiet afresh, and its readings come.
TEST_F(Window, APulledCableIsToldOnceAndTheDeviceBackCountsItsQuietAfresh)
{
    const QString link = linkPath();
    ASSERT_TRUE(QFile::link(com1.slavePath(), link));
    setPort(1, link);
    start();
    reading(ph700, com1);
    ASSERT_EQ(ui->state.sampleNo, 2);
    tick(30);
    ASSERT_EQ(dialogs.portNotices.size(), 1);
    EXPECT_TRUE(dialogs.portNotices[0].contains(u"nothing arrives"_qs))
        << dialogs.portNotices[0].toStdString();

    // The cable is pulled: the line goes and so does the device's name.
    com1.closeMaster();
    ASSERT_TRUE(QFile::remove(link));
    for (int i = 0; i < 20; ++i) {
        tick();
        ASSERT_TRUE(dialogs.portNoticeShown) << "while nothing can be read, tick " << i;
    }
    ASSERT_EQ(dialogs.portNotices.size(), 2) << "the pull is told once";
    EXPECT_TRUE(dialogs.portNotices[1].contains(u"COM1 ("_qs + link + u"): the device went away"_qs))
        << dialogs.portNotices[1].toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(ui->state.sampleNo, 2);

    Pty replugged;  // and plugged in again, under the same name
    ASSERT_TRUE(QFile::link(replugged.slavePath(), link));
    tick();
    ASSERT_TRUE(ui->MSComm1.isOpen());
    EXPECT_FALSE(dialogs.portNoticeShown) << "readings can flow again";
    tick(28);
    EXPECT_FALSE(dialogs.portNoticeShown);
    tick();
    EXPECT_TRUE(dialogs.portNoticeShown) << "quiet for 30 s since it came back";
    reading(ph41, replugged);
    EXPECT_FALSE(dialogs.portNoticeShown);
    EXPECT_EQ(ui->state.sampleNo, 3);
    EXPECT_EQ(row(2).value(3), u"4.1 pH");
}

#endif

#ifndef Q_OS_WIN  // the lock of Linux serial programs
// Another program holds the meter's device (with the lock serial programs take)
// at start and lets it go later; meanwhile the trouble changes from a missing
// device to a held one, and the notice says so.
TEST_F(Window, ADeviceHeldAtStartIsReadOnceReleased)
{
    const QString link = linkPath();
    setPort(1, link);
    start();
    ASSERT_EQ(dialogs.portNotices.size(), 1);
    EXPECT_TRUE(dialogs.portNotices[0].contains(u"No such file"_qs)) << dialogs.portNotices[0].toStdString();

    const int holder =
        ::open(QFile::encodeName(com1.slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(QFile::link(com1.slavePath(), link));
    tick(3);
    ASSERT_EQ(dialogs.portNotices.size(), 2) << "another trouble updates the notice, once";
    EXPECT_TRUE(dialogs.portNotices[1].contains(u"another program"_qs))
        << dialogs.portNotices[1].toStdString();
    EXPECT_TRUE(dialogs.portNoticeShown);
    EXPECT_FALSE(ui->MSComm1.isOpen());

    ::close(holder);
    tick();
    EXPECT_TRUE(ui->MSComm1.isOpen());
    EXPECT_FALSE(dialogs.portNoticeShown);
    reading(ph700, com1);
    EXPECT_EQ(row(1).value(3), u"7.00 pH");
}

#endif

#ifndef Q_OS_WIN  // the Linux device list
// No variable names COM1: it is the first serial device the system lists (here
// a made-up list), and an adapter that appears after start becomes COM1.
TEST_F(Window, AnAdapterAppearingAfterStartBecomesComOne)
{
    devices.unset(1);
    std::vector<SerialDevice> present;
    start([&present](Form1& f) { f.logger().port().setDeviceList([&present] { return present; }); });
    EXPECT_FALSE(ui->MSComm1.isOpen());
    EXPECT_TRUE(dialogs.portNoticeShown);
    EXPECT_EQ(ui->Combo1->toolTip(), u"COM1: no device, closed");
    tick(3);

    present.push_back({com1.slavePath(), u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs});
    ui->MSComm1.devicesChanged();  // as the system's watch reports it
    tick();
    EXPECT_TRUE(ui->MSComm1.isOpen());
    EXPECT_FALSE(dialogs.portNoticeShown);
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", open"_qs);
}

#endif

// An open port from which no frame arrives (a meter switched off, the wrong
// device or cable) is told once it has been quiet for 30 s, or for three
// sampling intervals when that is longer; line noise is no frame. The notice
// goes as soon as a frame arrives.
struct Quiet {
    const char* name;
    const char16_t* seconds;  // the sampling interval entered
    const char* sent;         // what the line carries, every `every` ticks; nullptr: nothing
    int every;
    int noticeAt;  // the tick that gives the notice; 0: none within 150 ticks
};

void PrintTo(const Quiet& q, std::ostream* os)
{
    *os << q.name;
}

class QuietPort : public Window, public ::testing::WithParamInterface<Quiet> {};

TEST_P(QuietPort, IsToldAfterItsLimitAndTheNoticeGoesWithTheNextFrame)
{
    const Quiet& q = GetParam();
    start();
    pressEnterIn(2, u"0"_qs, u"0"_qs, QString::fromUtf16(q.seconds));
    const int last = q.noticeAt ? q.noticeAt : 150;
    for (int t = 1; t <= last; ++t) {
        if (q.sent && t % q.every == 0) {
            ASSERT_TRUE(com1.write(q.sent));
        }
        tick();
        if (t < q.noticeAt || !q.noticeAt) {
            ASSERT_FALSE(dialogs.portNoticeShown) << "tick " << t;
        }
    }
    if (!q.noticeAt) return;
    ASSERT_TRUE(dialogs.portNoticeShown);
    ASSERT_EQ(dialogs.portNotices.size(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "no modal box";
    const QString notice = dialogs.portNotices[0];
    EXPECT_TRUE(notice.contains(u"No readings from "_qs + noticeName(1, com1.slavePath())))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"nothing arrives"_qs)) << notice.toStdString();
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", open, nothing arrives"_qs);
    tick(3);
    EXPECT_EQ(dialogs.portNotices.size(), 1) << "told once";

    ASSERT_TRUE(com1.write(ph700));
    tick();
    EXPECT_FALSE(dialogs.portNoticeShown) << "a frame arrived";
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", open"_qs);
}

INSTANTIATE_TEST_SUITE_P(Lines, QuietPort,
                         ::testing::Values(Quiet{"Nothing", u"5", nullptr, 1, 30},
                                           Quiet{"NoiseOnly", u"5", "#~ GARBLE <12> \x7f", 1, 30},
                                           Quiet{"ThreeLongIntervals", u"20", nullptr, 1, 60},
                                           Quiet{"ThreeFractionalIntervals", u"10.4", nullptr, 1, 32},
                                           Quiet{"AFrameEvery50sAtA20sInterval", u"20", ph700, 50, 0},
                                           Quiet{"AFrameEvery25s", u"1", ph700, 25, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef Q_OS_WIN  // a device name of the test's own, and the Linux device list
// No variable names COM1, and the list's first device is the machine's own
// port (a silent line here): told as quiet after 30 s. An adapter plugged in
// then comes first in the list; the port moves to it and its readings come.
TEST_F(Window, AnAdapterPluggedInLaterReplacesTheMachinesSilentPort)
{
    devices.unset(1);
    Pty machine;
    std::vector<SerialDevice> present{{machine.slavePath(), {}}};
    start([&present](Form1& f) { f.logger().port().setDeviceList([&present] { return present; }); });
    ASSERT_TRUE(ui->MSComm1.isOpen());
    tick(30);
    ASSERT_TRUE(dialogs.portNoticeShown);
    EXPECT_TRUE(dialogs.portNotices.value(0).contains(machine.slavePath()))
        << dialogs.portNotices.value(0).toStdString();

    present.push_back({com1.slavePath(), u"usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"_qs});
    ui->MSComm1.devicesChanged();
    tick();
    EXPECT_FALSE(dialogs.portNoticeShown);
    EXPECT_EQ(ui->Combo1->toolTip(), boxName(1, com1.slavePath()) + u", open"_qs);
    reading(ph700, com1);
    EXPECT_EQ(row(1).value(3), u"7.00 pH");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
#endif

// What a noisy line does to frames, between good frames. Each case arrives on
// its own in one interval, then after a good frame in the next: only
// well-formed frames are readings, the newest of an interval wins, and damage
// never starts a new run.
struct Damage {
    const char* name;
    std::vector<QByteArray> writes;  // the event loop runs between them
    const char* logged;              // the Measure cell it gives on its own; nullptr: no row
};

QByteArray randomBytes()
{
    std::mt19937 random(20260307);
    QByteArray bytes;
    for (int i = 0; i < 300; ++i) bytes.append(static_cast<char>(random() & 0xFF));
    return bytes;
}

QByteArray noise2k()
{
    QByteArray noise;
    for (int i = 0; noise.size() < 2048; ++i) noise += "GARBLE<12>#~\x7f"[i % 13];
    return noise;
}

TEST_F(Window, DamagedFramesAreNoReadings)
{
    using namespace std::string_literals;
    const std::vector<Damage> damages{
        {"non-hex digit in the reading word", {"<6AXC08FA>"}, nullptr},
        {"non-hex digit in the temperature word", {"<6A8C08XA>"}, nullptr},
        {"a lost character", {"<6A8C8FA>"}, nullptr},
        {"a lost start mark", {"6A8C08FA>"}, nullptr},
        {"a short body", {"<6A8C>"}, nullptr},
        {"a long body", {"<6A8C08FA0>"}, nullptr},
        {"NUL inside",
         {QByteArray("<6A8C\0"
                     "8FA>",
                     10)},
         nullptr},
        {"line feed inside", {"<6A8C\n8FA>"}, nullptr},
        {"random bytes", {randomBytes()}, nullptr},
        {"2 kB of noise", {noise2k()}, nullptr},
        {"marks without digits", {"<>", "<<>>", "><"}, nullptr},
        {"a frame followed by 2 kB of noise", {ph700 + noise2k()}, "7.00 pH"},
        {"a frame split over several writes", {"<6A", "8C0", "8F", "A>"}, "7.00 pH"},
        {"a frame lost in random bytes", {randomBytes() + ph700 + randomBytes()}, "7.00 pH"},
    };
    ASSERT_FALSE(extractFrameBody(QString::fromLatin1(randomBytes()))) << "the random bytes hold no frame";
    start();
    QList<QStringList> expected;
    const auto expectRow = [&](const char* measure, const char* temp) {
        const int n = static_cast<int>(expected.size()) + 1;
        const QString time = QTime(12, 0, 0).addSecs(5 * (sampling - 1)).toString(u"hh:mm:ss"_qs);
        expected.append(
            {QString::number(n), u"03-07"_qs, time, QString::fromLatin1(measure), QString::fromUtf8(temp)});
    };
    const auto send = [&](const std::vector<QByteArray>& writes) {
        for (const QByteArray& w : writes) {
            ASSERT_TRUE(com1.write(w));
            QTest::qWait(20);  // each write on its own
        }
        tick(5);
        ++sampling;
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        send({ph41});  // a good frame before
        expectRow("4.1 pH", "77.0°F(MTC)");
        send(d.writes);  // on its own
        if (d.logged) expectRow(d.logged, "25.0°C(ATC)");
        std::vector<QByteArray> after{ph41};  // after a good frame in the same interval
        after.insert(after.end(), d.writes.begin(), d.writes.end());
        send(after);
        if (d.logged)
            expectRow(d.logged, "25.0°C(ATC)");
        else
            expectRow("4.1 pH", "77.0°F(MTC)");
    }
    ASSERT_EQ(ui->state.sampleNo, expected.size() + 1);
    for (int r = 0; r < expected.size(); ++r) EXPECT_EQ(row(r + 1), expected[r]) << "row " << r + 1;
    EXPECT_EQ(ui->state.lastMode, 0) << "no new run";
    EXPECT_EQ(ui->grid.columns(), 5);
}

// The real notice of the port: one box, its text following the trouble, gone
// when readings can flow; the other notices are not the port's to close.
TEST(PortNotice, OneBoxThatFollowsTheTroubleAndGoesWhenItIsOver)
{
    QWidget window;
    QtDialogs real;
    real.setParent(&window);
    window.show();
    const auto boxes = [&] { return window.findChildren<QMessageBox*>(); };
    real.notify(u"Varnel cannot write the run journal: No space left on device"_qs);
    real.portNotice(u"No readings from COM1 (/dev/ttyUSB0): the device went away."_qs);
    real.portNotice(u"No readings from COM1 (/dev/ttyUSB0): the device went away."_qs);
    ASSERT_EQ(boxes().size(), 2);
    QPointer<QMessageBox> port = boxes().at(1);
    EXPECT_FALSE(port->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(port->windowTitle(), u"Varnel");

    real.portNotice(u"No readings from COM1 (/dev/ttyUSB0): the device is in use by another program."_qs);
    EXPECT_EQ(boxes().size(), 2) << "another trouble takes the box over";
    EXPECT_EQ(port->text(),
              u"No readings from COM1 (/dev/ttyUSB0): the device is in use by another program.");
    EXPECT_TRUE(port->isVisible());

    real.closePortNotice();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(port.isNull());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0)->text().contains(u"run journal"_qs)) << "the journal's notice stays";
    real.closePortNotice();  // nothing on screen: nothing happens

    real.portNotice(u"No readings from COM1 (no device): no serial device is present for it."_qs);
    EXPECT_EQ(boxes().size(), 2) << "a new trouble after the end of the last one";
}

// A notice given before its window is on screen (the port's at start-up)
// waits for it, and then opens as the window's own: a window manager stacks
// it above the window, not below.
TEST(PortNotice, GivenBeforeItsWindowShowsItOpensAboveItOnceItShows)
{
    QWidget window;
    QtDialogs real;
    real.setParent(&window);
    real.portNotice(u"No readings from COM1 (no device): no serial device is present for it."_qs);
    real.notify(u"Varnel cannot write the run journal: No space left on device"_qs);
    const auto boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 2);
    for (const QMessageBox* box : boxes) EXPECT_FALSE(box->isVisible()) << "not before its window";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QMessageBox* box : boxes) {
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
        ASSERT_TRUE(box->windowHandle());
        EXPECT_EQ(box->windowHandle()->transientParent(), window.windowHandle()) << box->text().toStdString();
    }
    // One withdrawn before its window showed is gone and never shows.
    QWidget later;
    QtDialogs dialogs;
    dialogs.setParent(&later);
    dialogs.portNotice(u"No readings from COM1 (no device)."_qs);
    dialogs.closePortNotice();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    QApplication::processEvents();
    EXPECT_TRUE(later.findChildren<QMessageBox*>().isEmpty());
}

#ifndef Q_OS_WIN  // Windows shows its own save dialog, which a test cannot answer from inside
// The real dialogs wait for the operator in event loops of their own, and the
// tick goes on in them: no reading is lost while the save dialog or the
// invalid-port message is up. The meter sends faster than the window samples,
// the timer ticks every 20 ms, and the operator answers after 600 ms.
enum class Waiting { SaveDialog, PortMessage };
void PrintTo(Waiting w, std::ostream* os)
{
    *os << (w == Waiting::SaveDialog ? "SaveDialog" : "PortMessage");
}

class DialogWait : public ::testing::TestWithParam<Waiting> {};

TEST_P(DialogWait, TheTickGoesOnWhileTheDialogIsUp)
{
    ComDevices devices;
    Pty com1;
    devices.set(1, com1.slavePath());
    FakeClock clock;
    QtDialogs real;
    RecordingViewer viewer;
    Form1 form(clock, real, viewer);
    Form1Probe ui(form);
    real.setParent(&form);
    form.Form_Load();
    ui.state.intervalSeconds = 1;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTimer meter;
    QObject::connect(&meter, &QTimer::timeout, [&com1] { com1.offer(ph700); });
    meter.start(5);
    ui.Timer1.setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.state.sampleNo > 2; }));

    std::int64_t before = 0;
    std::int64_t atAnswer = 0;
    QString shown;
    bool answered = false;
    QTimer::singleShot(0, [&] { before = ui.state.sampleNo; });
    QTimer::singleShot(600, [&] {
        answered = true;
        atAnswer = ui.state.sampleNo;
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        shown = dialog->windowTitle();
        QMetaObject::invokeMethod(dialog, "reject");  // Cancel, or the message's close box
    });
    if (GetParam() == Waiting::SaveDialog) {
        ui.Command1->click();  // the dialog opens and the click returns: the window's loop runs on
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
        EXPECT_EQ(shown, u"Export Data");
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }))
            << "the dialog is gone once answered";
    } else {
        ui.Combo1->setCurrentIndex(6);
        Q_EMIT ui.Combo1->activated(6);  // COM7 leads nowhere
        EXPECT_EQ(shown, u"Varnel");
        EXPECT_EQ(ui.MSComm1.portNumber(), 1) << "back on COM1 before the message";
    }
    EXPECT_GE(atAnswer - before, 10) << "rows logged while the dialog was up";
    EXPECT_TRUE(ui.Timer1.isActive());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogWait, ::testing::Values(Waiting::SaveDialog, Waiting::PortMessage),
                         [](const auto& info) {
                             return info.param == Waiting::SaveDialog ? "SaveDialog" : "PortMessage";
                         });
#endif

TEST_F(Window, ExitClosesTheWindowAndReleasesThePort)
{
    start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(ui->cmdExit, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    ui.reset();
    form.reset();
    SerialPort other;
    other.setPortNumber(1);
    EXPECT_EQ(other.open(), std::nullopt);
}

}  // namespace
