#include "viewer/DetailsForm.h"

#include "viewer/RunTexts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr std::size_t lowerIndex = 4, upperIndex = 5;

QString detailName(std::size_t index)
{
    return RunEvent::name(
        static_cast<RunEvent::Kind>(static_cast<std::size_t>(RunEvent::Kind::Sample) + index));
}

// The locale's notation only: "6,5" where the decimal point is a comma, and
// never a group separator, which would read "6.5" there as 65.
QLocale numbers()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}
}  // namespace

DetailsForm::DetailsForm(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    static constexpr std::array<const char16_t*, fieldCount> hints{
        u"what is measured: sample, lot, buffer", u"who measures", u"buffers, slope, offset, date",
        u"anything worth keeping with the run",   u"empty: none",  u"empty: none"};
    for (std::size_t i = 0; i < fieldCount; ++i) {
        auto* edit = new QLineEdit(this);
        const QString name = detailName(i);
        edit->setObjectName(name);
        edit->setAccessibleName(name);
        edit->setPlaceholderText(QString::fromUtf16(hints[i]));
        if (i < lowerIndex) edit->setMaxLength(longestText);
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { enter(i); });
        auto* label = new QLabel(name + u':', this);
        label->setBuddy(edit);
        if (i >= lowerIndex) limitLabels_[i - lowerIndex] = label;
        form->addRow(label, edit);
        fields_[i] = edit;
    }
    layout->addLayout(form);
    problem = new QLabel(this);
    problem->setObjectName(u"detailsProblem"_qs);
    problem->setAccessibleName(u"Details not taken"_qs);
    problem->setWordWrap(true);
    layout->addWidget(problem);
    setDetails({}, MeasureMode::Ph);
}

QLineEdit* DetailsForm::field(RunEvent::Kind kind) const
{
    if (!RunEvent::isDetail(kind)) return nullptr;
    return fields_[static_cast<std::size_t>(kind) - static_cast<std::size_t>(RunEvent::Kind::Sample)];
}

void DetailsForm::setReadOnly(bool readOnly)
{
    for (QLineEdit* f : fields_) f->setReadOnly(readOnly);
}

QString DetailsForm::limitShown(const std::optional<double>& limit) const
{
    return limit ? numbers().toString(*limit, 'g', 12) : QString();
}

QString DetailsForm::limitWords(const std::optional<double>& limit) const
{
    return limit ? limitShown(limit) + u' ' + runtext::unit(mode_) : u"none"_qs;
}

void DetailsForm::setDetails(const RunDetails& details, MeasureMode mode)
{
    details_ = details;
    mode_ = mode;
    const std::array<QString, fieldCount> texts{
        details.sample, details.operatorName,           details.calibration,
        details.note,   limitShown(details.lowerLimit), limitShown(details.upperLimit)};
    for (std::size_t i = 0; i < fieldCount; ++i) fields_[i]->setText(texts[i]);
    for (std::size_t i = 0; i < limitLabels_.size(); ++i)
        limitLabels_[i]->setText(detailName(lowerIndex + i) + u" ("_qs + runtext::unit(mode) + u"):"_qs);
}

bool DetailsForm::readLimit(std::size_t index, std::optional<double>& limit)
{
    const QString text = fields_[index]->text().trimmed();
    if (text.isEmpty()) {
        limit.reset();
        return true;
    }
    bool ok = false;
    const double value = numbers().toDouble(text, &ok);
    if (ok && std::isfinite(value)) {
        limit = value;
        return true;
    }
    const std::optional<double> before = index == lowerIndex ? details_.lowerLimit : details_.upperLimit;
    problem->setText(u"\u201C"_qs + text + u"\u201D is not a number: the "_qs + detailName(index).toLower() +
                     u" stays "_qs + limitWords(before) + u'.');
    return false;
}

void DetailsForm::enter(std::size_t index)
{
    if (fields_[index]->isReadOnly()) return;
    RunDetails now = details_;
    const QString text = fields_[index]->text();
    switch (index) {
        case 0:
            now.sample = text;
            break;
        case 1:
            now.operatorName = text;
            break;
        case 2:
            now.calibration = text;
            break;
        case 3:
            now.note = text;
            break;
        default: {
            std::optional<double>& limit = index == lowerIndex ? now.lowerLimit : now.upperLimit;
            if (!readLimit(index, limit)) {
                fields_[index]->setText(
                    limitShown(index == lowerIndex ? details_.lowerLimit : details_.upperLimit));
                return;
            }
            if (now.lowerLimit && now.upperLimit && *now.lowerLimit > *now.upperLimit) {
                problem->setText(u"The lower limit must not be above the upper limit: the "_qs +
                                 detailName(index).toLower() + u" stays "_qs +
                                 limitWords(index == lowerIndex ? details_.lowerLimit : details_.upperLimit) +
                                 u'.');
                fields_[index]->setText(
                    limitShown(index == lowerIndex ? details_.lowerLimit : details_.upperLimit));
                return;
            }
            // Shown as it counts, in the locale's notation.
            fields_[index]->setText(limitShown(limit));
        }
    }
    problem->clear();
    if (now == details_) return;
    details_ = now;
    Q_EMIT edited(now);
}
