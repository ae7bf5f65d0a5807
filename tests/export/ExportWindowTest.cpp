// The Export button in the window: readings come from a meter on a
// pseudo-terminal through the real port, tick and log; the operator's dialog
// and the spreadsheet program are the only stand-ins.

#include "ScopedHome.h"
#include "XlsxReadBack.h"
#include "shell/Form1.h"
#include "support/ComDevices.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/Pty.h"
#include "support/QtPrinters.h"
#include "support/RecordingDialogs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QStringList gridRows(const LogGrid& grid, std::int64_t lastRow)
{
    QStringList texts;
    for (std::int64_t r = 0; r <= lastRow; ++r)
        for (int c = 0; c < grid.columns(); ++c) texts.append(grid.text(r, c));
    return texts;
}

class ExportWindow : public ::testing::Test {
protected:
    ComDevices devices;
    void SetUp() override
    {
        home.makeDocuments();
        devices.set(1, meter.slavePath());
        form = std::make_unique<Form1>(clock, dialogs, viewer);
        ui = std::make_unique<Form1Probe>(*form);
        form->Form_Load();
        ui->state.intervalSeconds = 1;  // every tick is a sampling moment
        dialogs.whileOpen = [this] { timerRanDuringDialog = ui->Timer1.isActive(); };
        dialogs.onMessage = [this] { timerRanDuringMessage = ui->Timer1.isActive(); };
    }
    void TearDown() override
    {
        ui.reset();  // the probe never outlives its window
        form.reset();
    }

    // The meter sends one frame; ticks run until it is logged (or 5 s pass).
    bool logFrame(QByteArrayView frame)
    {
        const std::int64_t before = ui->state.sampleNo;
        if (!meter.write(frame)) return false;
        const QDeadlineTimer deadline(5000);
        while (ui->state.sampleNo == before && !deadline.hasExpired()) {
            QTest::qWait(10);
            form->Timer1_Timer();
        }
        return ui->state.sampleNo != before;
    }

    QString inDocuments(const QString& name) const { return QDir(home.documents()).filePath(name); }

    ScopedHome home;
    Pty meter;
    FakeClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 5, 0))};
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Probe> ui;
    std::optional<bool> timerRanDuringDialog;
    std::optional<bool> timerRanDuringMessage;
};

struct RunCase {
    const char* name;
    std::vector<QByteArray> frames;
    int cols;
    QString firstMeasure;
    QString firstTemp;  // sheet column E of the first reading
};

class ExportButton : public ExportWindow, public ::testing::WithParamInterface<RunCase> {};

// Readings go on while the save dialog waits; the workbook holds the log as it
// stands when the operator confirms the path.
TEST_P(ExportButton, SavesTheLogAsItStandsWhenThePathIsConfirmed)
{
    const RunCase& c = GetParam();
    for (const QByteArray& frame : c.frames) ASSERT_TRUE(logFrame(frame)) << frame.constData();
    const std::int64_t beforeDialog = ui->state.sampleNo;
    const QString target = inDocuments(u"run.xlsx"_qs);
    dialogs.answer = target;
    QStringList logBefore;  // as the operator confirms the path
    dialogs.whileOpen = [&] {
        timerRanDuringDialog = ui->Timer1.isActive();
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(logFrame(c.frames.back()));
        logBefore = gridRows(ui->grid, ui->state.sampleNo);
    };
    ui->Command1->click();
    ui->waitForExport();

    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].presetPath, inDocuments(u"01010905.xlsx"_qs));
    EXPECT_EQ(timerRanDuringDialog, true);
    EXPECT_TRUE(ui->Timer1.isActive());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(viewer.shown, QStringList{target});
    const std::int64_t sampleNo = ui->state.sampleNo;
    EXPECT_EQ(sampleNo, beforeDialog + 2) << "the rows logged while the dialog waited";
    EXPECT_EQ(gridRows(ui->grid, sampleNo), logBefore) << "the export only reads the log";

    const XlsxReadBack book(target);
    ASSERT_EQ(book.error(), u""_qs);
    ASSERT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(ui->grid.columns(), c.cols);
    EXPECT_EQ(book.colCount(0), c.cols);
    EXPECT_EQ(book.rowCount(0), sampleNo);  // the blank row sampleNo holds nothing
    QStringList sheet;
    for (int r = 1; r <= sampleNo + 1; ++r) sheet += book.rowTexts(0, r, c.cols);
    EXPECT_EQ(sheet, logBefore);
    EXPECT_EQ(book.text(0, 2, 4), c.firstMeasure);
    EXPECT_EQ(book.text(0, 2, 5), c.firstTemp);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ExportButton,
    ::testing::Values(
        RunCase{"Ph", {"<6A8C08FA>", "<47F940FA>", "<47CB08FA>"}, 5, u"7.00 pH"_qs, u"25.0\u00B0C(ATC)"_qs},
        // The first mV frame restarts the run in the four-column layout.
        RunCase{"Mv", {"<073A08FA>", "<073A08FA>"}, 4, u"-150 mV"_qs, u""_qs}),
    [](const auto& info) { return std::string(info.param.name); });

// The workbook is written off the window's thread: the click returns with the
// export under way, the tick goes on logging, a second click opens no second
// export, and the workbook holds the log as it stood when the path was confirmed.
TEST_F(ExportWindow, TheLogGoesOnWhileTheWorkbookIsWritten)
{
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(logFrame("<6A8C08FA>"));
    const QString target = inDocuments(u"run.xlsx"_qs);
    dialogs.answer = target;
    ui->Command1->click();
    const QStringList confirmed = gridRows(ui->grid, ui->state.sampleNo);

    EXPECT_TRUE(ui->spreadsheet.busy()) << "the click returned before the workbook was written";
    ASSERT_TRUE(logFrame("<47F940FA>")) << "a reading is logged meanwhile";
    ui->Command1->click();
    EXPECT_EQ(dialogs.saves.size(), 1u) << "one export at a time";
    ui->waitForExport();

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(viewer.shown, QStringList{target});
    const XlsxReadBack book(target);
    ASSERT_EQ(book.error(), u""_qs);
    QStringList sheet;
    for (int r = 1; r <= confirmed.size() / 5; ++r) sheet += book.rowTexts(0, r, 5);
    EXPECT_EQ(sheet, confirmed);
    EXPECT_EQ(book.rowCount(0), 4) << "the heading and three readings, not the one logged meanwhile";
}

TEST_F(ExportWindow, WithNothingLoggedTheButtonDoesNothing)
{
    ASSERT_EQ(ui->state.sampleNo, 1);
    ui->Command1->click();
    ui->waitForExport();

    EXPECT_TRUE(dialogs.saves.empty());
    EXPECT_FALSE(timerRanDuringDialog.has_value());
    EXPECT_TRUE(ui->Timer1.isActive());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(viewer.shown.isEmpty());
}

struct EndCase {
    const char* name;
    const char16_t* answer;  // under Documents; nullptr is Cancel
    const char* message;     // in the one message shown; nullptr: no message
};

class ExportEnd : public ExportWindow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ExportEnd, AcquisitionResumesWhenNothingIsSaved)
{
    ASSERT_TRUE(logFrame("<6A8C08FA>"));
    const EndCase& c = GetParam();
    if (c.answer) dialogs.answer = inDocuments(QString::fromUtf16(c.answer));
    ui->Command1->click();
    ui->waitForExport();

    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(timerRanDuringDialog, true) << "readings go on while the dialog waits";
    EXPECT_TRUE(ui->Timer1.isActive());
    if (c.message) {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8(c.message)))
            << dialogs.messages[0].toStdString();
        // Readings go on while the message waits for the operator.
        EXPECT_EQ(timerRanDuringMessage, true);
    } else {
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    EXPECT_TRUE(viewer.shown.isEmpty());
    EXPECT_EQ(QDir(home.documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    // And the next reading is logged as before.
    EXPECT_TRUE(logFrame("<6A8C08FA>"));
}

INSTANTIATE_TEST_SUITE_P(Ends, ExportEnd,
                         ::testing::Values(EndCase{"Cancel", nullptr, nullptr},
                                           EndCase{"MissingFolder", u"gone/run.xlsx", "Export failed: "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
