// The run's record from the main window to paper: the Run details window on
// the real window offscreen, its fields typed into as an operator does, a run
// from a meter on a pseudo-terminal with a pulled cable, an interval change and
// a limit crossed, then Exit; and the real program's --verify and --report on
// the files it left, read back by independent readers (Python's hashlib,
// poppler's pdftotext and pdftoppm).

#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/Logger.h"
#include "shell/Form1.h"
#include "shell/RunDetailsWindow.h"
#include "support/ComDevices.h"
#include "support/DeviceLink.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/HostPython.h"
#include "support/ProgramRun.h"
#include "support/Pty.h"
#include "support/RecordedRun.h"
#include "support/RecordingDialogs.h"
#include "support/ScopedEnv.h"
#include "support/WaitUntil.h"
#include "viewer/DetailsForm.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {
const QString varnel = QStringLiteral(VARNEL_EXE);
constexpr const char* ph700 = "<6A8C08FA>";  // 7.00 pH, 25.0 °C, ATC
constexpr const char* ph710 = "<6A9608FA>";  // 7.10 pH
constexpr const char* mv150 = "<073A08FA>";  // -150 mV

// The real window on a meter whose cable can be pulled: COM1 is a device link to a pseudo-terminal.
class LinkedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.pointAt(meter->slavePath()));
        devices.set(1, link.path());
        form = std::make_unique<Form1>(clock, dialogs, viewer);
        ui = std::make_unique<Form1Probe>(*form);
        ui->Timer1.stop();  // the test is the timer
        form->Form_Load();
        ASSERT_TRUE(ui->MSComm1.isOpen());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void tick(const char* frame = nullptr)
    {
        if (frame) sendFrame(*meter, frame);
        QCoreApplication::processEvents();
        clock.advance(1);
        form->Timer1_Timer();
    }
    void every(int seconds, const char* frame)
    {
        for (int i = 0; i < seconds; ++i) tick(frame);
    }
    // Ctrl+D in the main window: its Run details window, and the field of a detail there.
    RunDetailsWindow* openDetails()
    {
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        RunDetailsWindow* window = form->detailsWindow();
        EXPECT_TRUE(window && window->isVisible());
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    }
    static QLineEdit* field(RunDetailsWindow* window, const QString& name)
    {
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->accessibleName() == name) return edit;
        ADD_FAILURE() << "no field named " << name.toStdString();
        return nullptr;
    }
    // Types into the field as the operator does, key by key, and leaves it with `leave`.
    void type(RunDetailsWindow* window, const QString& name, const QString& text,
              Qt::Key leave = Qt::Key_Return)
    {
        QLineEdit* edit = field(window, name);
        ASSERT_NE(edit, nullptr);
        // The offscreen platform leaves a window's activation to the test.
        QApplication::setActiveWindow(window);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, leave);
    }

    DataHome home;
    ComDevices devices;
    ScopedEnv login{"USERNAME", QByteArray("lab")};
    DeviceLink link;
    std::unique_ptr<Pty> meter = std::make_unique<Pty>();
    FakeClock clock{QDateTime(QDate(2026, 12, 24), QTime(14, 5, 0))};
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Probe> ui;
};

// The chain of a fingerprinted file followed by Python's own SHA-256: each
// line's last field the hash of the line before's and of its text; the
// heading's hash starts it. Prints the run's final fingerprint.
const QString chainScript =
    uR"(
import hashlib, sys
def last(path):
    data = open(path, 'rb').read()
    if data.startswith(b'\xef\xbb\xbf'): data = data[3:]
    lines = data.split(b'\r\n')
    assert lines.pop() == b'', 'the file ends in a line end'
    assert lines[0].endswith(b',Fingerprint'), 'the heading names the fingerprint'
    previous = hashlib.sha256(lines[0]).hexdigest().encode()
    for n, line in enumerate(lines[1:], 2):
        text, stored = line[:-64], line[-64:]
        assert text.endswith(b','), 'line %d ends in no fingerprint' % n
        previous = hashlib.sha256(previous + text).hexdigest().encode()
        assert previous == stored, 'line %d is not as written' % n
    return previous
print(hashlib.sha256(last(sys.argv[1]) + last(sys.argv[2])).hexdigest())
)"_qs;

QString fingerprintIn(const QString& text)
{
    return QRegularExpression(u"[0-9a-f]{64}"_qs).match(text).captured(0);
}

// The issue's check, end to end: details typed into the fields, a pulled cable,
// an interval change and a limit crossed, then Exit; the files pass --verify,
// fail it once a value is edited or a line deleted, and give a report that
// holds what happened and the same final fingerprint, its chart drawn on page 1.
TEST_F(LinkedWindow, ARunsRecordIsCheckedAndReportedFromTheCommandLine)
{
    RunDetailsWindow* details = openDetails();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(field(details, u"Operator"_qs)->text(), u"lab"_qs) << "the login name";
    // Key by key nothing counts; Enter does.
    QLineEdit* sample = field(details, u"Sample"_qs);
    sample->setFocus();
    QTest::keyClicks(sample, u"Buffer 7, lot 12"_qs);
    EXPECT_TRUE(form->logger().details().sample.isEmpty()) << "never per keystroke";
    QTest::keyClick(sample, Qt::Key_Return);
    EXPECT_EQ(form->logger().details().sample, u"Buffer 7, lot 12"_qs);
    type(details, u"Operator"_qs, u"A. Chemist"_qs, Qt::Key_Tab);  // left for the next field
    EXPECT_EQ(form->logger().details().operatorName, u"A. Chemist"_qs);
    type(details, u"Calibration"_qs, u"pH 4/7/10, slope 98.6 %"_qs);
    type(details, u"Upper limit"_qs, u"7.05"_qs);
    EXPECT_EQ(form->logger().details().upperLimit, 7.05);

    // The interval, as the operator sets it in the main window: 1 s.
    QLineEdit* seconds = ui->txtSqt[2];
    seconds->setFocus();
    seconds->selectAll();
    QTest::keyClicks(seconds, u"1"_qs);
    QTest::keyClick(seconds, Qt::Key_Return);
    ASSERT_EQ(ui->state.intervalSeconds, 1);

    every(20, ph700);
    every(3, ph710);  // above the upper limit, once
    every(10, ph700);
    // The cable is pulled, and plugged back in after a while.
    meter->closeMaster();
    link.remove();
    every(5, nullptr);
    meter = std::make_unique<Pty>();
    ASSERT_TRUE(link.pointAt(meter->slavePath()));
    tick();
    every(15, ph700);
    const QString journal = form->logger().journal().path();
    ASSERT_FALSE(journal.isEmpty());
    QTest::mouseClick(ui->cmdExit, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    ui.reset();
    form.reset();  // the program ends: the run's end is recorded
    const QString events = journal::eventsPath(journal);

    const ProgramRun verify = runProgram(varnel, {u"--verify"_qs, journal});
    const QString said = QString::fromLocal8Bit(verify.out);
    ASSERT_EQ(verify.status, 0) << said.toStdString();
    const QString fingerprint = fingerprintIn(said);
    ASSERT_FALSE(fingerprint.isEmpty()) << said.toStdString();
    const PythonRun chain = runPython(chainScript, {pythonPath(journal), pythonPath(events)});
    ASSERT_TRUE(chain.error.isEmpty()) << chain.error.toStdString();
    EXPECT_EQ(QString::fromLatin1(chain.out.trimmed()), fingerprint) << "SHA-256 as anyone computes it";
    const QRegularExpressionMatch counted = QRegularExpression(u"(\\d+) readings"_qs).match(said);
    ASSERT_TRUE(counted.hasMatch()) << said.toStdString();
    const QString readingCount = counted.captured(1);
    EXPECT_GE(readingCount.toInt(), 45);

    QTemporaryDir out;
    const QString pdf = out.filePath(u"report.pdf"_qs);
    const ProgramRun report = runProgram(varnel, {u"--report"_qs, journal, pdf});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    // In the order it was drawn, a text wrapped over lines joined again.
    const ProgramRun text = runProgram(u"pdftotext"_qs, {u"-raw"_qs, pdf, u"-"_qs});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QString pages = QString::fromUtf8(text.out).replace(u'\n', u' ');
    for (const QString& expected :
         QStringList{u"Buffer 7, lot 12"_qs, u"A. Chemist"_qs, readingCount + u" readings"_qs,
                     u"Device lost"_qs, u"the device went away"_qs, u"Outside limit"_qs,
                     u"7.10 pH, above the upper limit 7.05 pH"_qs, u"Interval changed"_qs, fingerprint})
        EXPECT_TRUE(pages.contains(expected)) << expected.toStdString();

    // Page 1 draws the run: the trace's red runs across the plot, not only the axis's red labels.
    const ProgramRun picture =
        runProgram(u"pdftoppm"_qs, {u"-f"_qs, u"1"_qs, u"-l"_qs, u"1"_qs, u"-r"_qs, u"50"_qs, u"-png"_qs, pdf,
                                    out.filePath(u"page"_qs)});
    ASSERT_EQ(picture.status, 0) << picture.err.toStdString();
    const QImage page(out.filePath(u"page-1.png"_qs));
    ASSERT_FALSE(page.isNull());
    std::set<int> redColumns;
    for (int y = 0; y < page.height(); ++y)
        for (int x = page.width() / 5; x < page.width() * 4 / 5; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) redColumns.insert(x);
        }
    EXPECT_GT(redColumns.size(), static_cast<std::size_t>(page.width() / 2)) << "the trace across the plot";

    // One value edited in the journal: --verify fails and names its line.
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QList<QByteArray> lines = original.split('\n');
    const int edited = 10;  // the line of reading 9
    ASSERT_TRUE(lines[edited - 1].contains(",7.00 pH,"));
    lines[edited - 1].replace(",7.00 pH,", ",4.00 pH,");
    const auto rewrite = [&](const QList<QByteArray>& l) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(l.join('\n'));
        file.close();
    };
    rewrite(lines);
    const ProgramRun changed = runProgram(varnel, {u"--verify"_qs, journal});
    EXPECT_EQ(changed.status, 1);
    EXPECT_TRUE(changed.out.contains(
        QByteArray("line 10 of " + QFileInfo(journal).fileName().toUtf8() + " was changed")))
        << changed.out.toStdString();
    // One line deleted instead: it fails too.
    lines = original.split('\n');
    lines.removeAt(edited - 1);
    rewrite(lines);
    const ProgramRun deleted = runProgram(varnel, {u"--verify"_qs, journal});
    EXPECT_EQ(deleted.status, 1);
    EXPECT_TRUE(deleted.out.contains("deleted")) << deleted.out.toStdString();
}

// A new run (the meter switched to mV) keeps the sample, the operator and the
// calibration, and the window shows it with no note and no limits, in mV.
TEST_F(LinkedWindow, TheRunDetailsFollowANewRun)
{
    RunDetailsWindow* details = openDetails();
    ASSERT_NE(details, nullptr);
    type(details, u"Sample"_qs, u"S-1"_qs);
    type(details, u"Note"_qs, u"stirred"_qs);
    type(details, u"Lower limit"_qs, u"6.5"_qs);
    every(6, ph700);
    every(6, mv150);
    EXPECT_EQ(field(details, u"Sample"_qs)->text(), u"S-1"_qs);
    EXPECT_EQ(field(details, u"Note"_qs)->text(), QString());
    EXPECT_EQ(field(details, u"Lower limit"_qs)->text(), QString());
    EXPECT_TRUE(details->runLabel->text().contains(u"in mV"_qs)) << details->runLabel->text().toStdString();
    EXPECT_EQ(form->logger().details().note, QString());
}

// The log's and the chart's menu offers the Run details beside the Runs window.
TEST_F(LinkedWindow, TheLogsMenuOpensTheRunDetails)
{
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) offered << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == u"Run details\u2026"_qs) a->trigger();
        menu->close();
    });
    Q_EMIT ui->MSFlexGrid1->customContextMenuRequested(QPoint(20, 20));
    EXPECT_EQ(offered,
              (QStringList{u"Runs\u2026"_qs, u"Run details\u2026"_qs, u"Open the journal folder"_qs}));
    ASSERT_NE(form->detailsWindow(), nullptr);
    EXPECT_TRUE(form->detailsWindow()->isVisible());
    EXPECT_EQ(form->detailsWindow()->windowTitle(), u"Run details"_qs);
}

struct LimitEntry {
    const char* name;
    QLocale::Language language;
    const char* lower;  // typed into the lower limit, then the upper
    const char* upper;
    std::optional<double> lowerTaken, upperTaken;
    const char* refusal;  // what the window says; empty when both are taken
};

void PrintTo(const LimitEntry& e, std::ostream* os)
{
    *os << e.name;
}

class Limits : public LinkedWindow, public ::testing::WithParamInterface<LimitEntry> {};

// Limits in the locale's notation; what is not a number, or a lower limit above
// the upper, is refused with a word why, and the limit in use stays.
TEST_P(Limits, AreNumbersInTheLocalesNotation)
{
    const LimitEntry& e = GetParam();
    const QLocale before;
    QLocale::setDefault(QLocale(e.language));
    RunDetailsWindow* details = openDetails();
    ASSERT_NE(details, nullptr);
    type(details, u"Lower limit"_qs, QString::fromUtf8(e.lower));
    type(details, u"Upper limit"_qs, QString::fromUtf8(e.upper));
    EXPECT_EQ(form->logger().details().lowerLimit, e.lowerTaken);
    EXPECT_EQ(form->logger().details().upperLimit, e.upperTaken);
    EXPECT_TRUE(details->form->problem->text().contains(QString::fromUtf8(e.refusal)))
        << details->form->problem->text().toStdString();
    if (!*e.refusal) {
        EXPECT_TRUE(details->form->problem->text().isEmpty());
    }
    QLocale::setDefault(before);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Limits,
    ::testing::Values(
        LimitEntry{"Plain", QLocale::English, "6.5", "7.25", 6.5, 7.25, ""},
        LimitEntry{"CommaWhereTheLocaleHasIt", QLocale::German, "6,5", "7,25", 6.5, 7.25, ""},
        LimitEntry{"PointWhereTheLocaleHasAComma", QLocale::German, "6,5", "7.25", 6.5, std::nullopt,
                   "\u201C7.25\u201D is not a number: the upper limit stays none."},
        LimitEntry{"NotANumber", QLocale::English, "abc", "7", std::nullopt, 7.0, ""},
        LimitEntry{"LowerAboveUpper", QLocale::English, "8", "7", 8.0, std::nullopt,
                   "The lower limit must not be above the upper limit: the upper limit stays none."},
        LimitEntry{"EmptyIsNone", QLocale::English, "", "", std::nullopt, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
