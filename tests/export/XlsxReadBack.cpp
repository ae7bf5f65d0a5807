#include "XlsxReadBack.h"

#include "support/HostPython.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Every cell as [data_type, value], a blank one as null; JSON with \u escapes,
// so the pipe's encoding cannot touch the texts.
constexpr char16_t script[] =
    uR"(import json, sys
import openpyxl
from openpyxl.utils import column_index_from_string
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    rows = [[None if c.value is None else [c.data_type, str(c.value), c.number_format] for c in row]
            for row in ws.iter_rows()]
    widths = {}
    for key, dim in ws.column_dimensions.items():
        if dim.customWidth:
            for c in range(dim.min or column_index_from_string(key),
                           (dim.max or column_index_from_string(key)) + 1):
                widths[str(c)] = dim.width
    sheets.append({"name": ws.title, "rows": rows, "widths": widths})
print(json.dumps(sheets))
)";
constexpr int readerTimeoutMs = 120'000;

}  // namespace

XlsxReadBack::XlsxReadBack(const QString& path)
{
    const PythonRun output = runPython(QString::fromUtf16(script), {pythonPath(path)}, readerTimeoutMs);
    if (!output.error.isEmpty()) {
        error_ = u"the reader: "_qs + output.error;
        return;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(output.out, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        error_ = u"unreadable reader output: "_qs + parse.errorString();
        return;
    }
    for (const QJsonValue& s : doc.array()) {
        Sheet sheet;
        sheet.name = s[u"name"].toString();
        const QJsonObject widths = s[u"widths"].toObject();
        for (auto w = widths.begin(); w != widths.end(); ++w)
            sheet.widths.insert(w.key().toInt(), w.value().toDouble());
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

double XlsxReadBack::columnWidth(int sheet, int col) const
{
    return sheets_.at(sheet).widths.value(col, 0);
}
