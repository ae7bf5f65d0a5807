#include "XlsxReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#ifdef Q_OS_WIN
#include "support/UnixHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#endif

namespace {
// Every cell as [data_type, value], a blank one as null; JSON with \u escapes,
// so the pipe's encoding cannot touch the texts.
constexpr char16_t script[] =
    uR"(import json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    rows = [[None if c.value is None else [c.data_type, str(c.value), c.number_format] for c in row]
            for row in ws.iter_rows()]
    sheets.append({"name": ws.title, "rows": rows})
print(json.dumps(sheets))
)";
constexpr int readerTimeoutMs = 120'000;

// The reader's output, or why there is none.
struct ReaderOutput {
    QByteArray json;
    QString error;
};

#ifdef Q_OS_WIN
// Under Wine the reader is the Linux machine's Python, given the script as a file.
ReaderOutput readWorkbook(const QString& path)
{
    const QString folder = unixhost::newFolder();
    QFile file(folder + u"/read.py"_qs);
    if (!file.open(QIODevice::WriteOnly) || file.write(QString::fromUtf16(script).toUtf8()) < 0)
        return {{}, u"the reader's script cannot be written"_qs};
    file.close();
    const auto done = unixhost::run({u"/usr/bin/python3"_qs, unixhost::unixPath(file.fileName()),
                                     unixhost::unixPath(QFileInfo(path).absoluteFilePath())},
                                    readerTimeoutMs);
    QDir(folder).removeRecursively();
    if (!done.finished) return {{}, u"the reader did not finish"_qs};
    if (done.status != 0) return {{}, u"the reader failed: "_qs + QString::fromUtf8(done.err)};
    return {done.out, {}};
}
#else
ReaderOutput readWorkbook(const QString& path)
{
    QProcess reader;
    reader.start(u"/usr/bin/python3"_qs, {u"-c"_qs, QString::fromUtf16(script), path});
    if (!reader.waitForFinished(readerTimeoutMs)) {
        reader.kill();
        reader.waitForFinished(5000);
        return {{}, u"the reader did not finish: "_qs + reader.errorString()};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {{}, u"the reader failed: "_qs + QString::fromUtf8(reader.readAllStandardError())};
    return {reader.readAllStandardOutput(), {}};
}
#endif
}  // namespace

XlsxReadBack::XlsxReadBack(const QString& path)
{
    const ReaderOutput output = readWorkbook(path);
    if (!output.error.isEmpty()) {
        error_ = output.error;
        return;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(output.json, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        error_ = u"unreadable reader output: "_qs + parse.errorString();
        return;
    }
    for (const QJsonValue& s : doc.array()) {
        Sheet sheet;
        sheet.name = s[u"name"].toString();
        for (const QJsonValue& r : s[u"rows"].toArray()) {
            std::vector<Cell> row;
            for (const QJsonValue& c : r.toArray()) {
                if (c.isNull())
                    row.push_back({});
                else
                    row.push_back({c[0].toString(), c[1].toString(), c[2].toString()});
            }
            sheet.rows.push_back(std::move(row));
        }
        sheets_.push_back(std::move(sheet));
    }
}

QString XlsxReadBack::sheetName(int sheet) const
{
    return sheets_.at(sheet).name;
}

int XlsxReadBack::rowCount(int sheet) const
{
    return static_cast<int>(sheets_.at(sheet).rows.size());
}

int XlsxReadBack::colCount(int sheet) const
{
    const auto& rows = sheets_.at(sheet).rows;
    return rows.empty() ? 0 : static_cast<int>(rows.front().size());
}

QString XlsxReadBack::text(int sheet, int row, int col) const
{
    const auto& rows = sheets_.at(sheet).rows;
    if (row < 1 || row > static_cast<int>(rows.size())) return {};
    const auto& cells = rows[row - 1];
    if (col < 1 || col > static_cast<int>(cells.size())) return {};
    const Cell& cell = cells[col - 1];
    if (cell.type.isEmpty() || cell.type == u"s") return cell.value;
    return u"<not text: "_qs + cell.type + u" "_qs + cell.value + u">"_qs;
}

QStringList XlsxReadBack::rowTexts(int sheet, int row, int cols) const
{
    QStringList texts;
    for (int c = 1; c <= cols; ++c) texts.append(text(sheet, row, c));
    return texts;
}

const XlsxReadBack::Cell* XlsxReadBack::cell(int sheet, int row, int col) const
{
    const auto& rows = sheets_.at(static_cast<std::size_t>(sheet)).rows;
    if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
    const auto& cells = rows[static_cast<std::size_t>(row - 1)];
    if (col < 1 || col > static_cast<int>(cells.size())) return nullptr;
    return &cells[static_cast<std::size_t>(col - 1)];
}

QString XlsxReadBack::type(int sheet, int row, int col) const
{
    const Cell* c = cell(sheet, row, col);
    return c ? c->type : QString();
}

QString XlsxReadBack::value(int sheet, int row, int col) const
{
    const Cell* c = cell(sheet, row, col);
    return c ? c->value : QString();
}

QString XlsxReadBack::numberFormat(int sheet, int row, int col) const
{
    const Cell* c = cell(sheet, row, col);
    return c && !c->type.isEmpty() ? c->format : QString();
}
