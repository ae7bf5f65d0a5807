#pragma once
// The six fields of a run's details, for the run being logged (the main
// window's Run details) and for a past run (the Runs window): the sample, the
// operator, the calibration and a note as free text, the lower and the upper
// limit as numbers in the run's unit, in the locale's notation, either may be
// empty. A field counts once it is left or Enter is pressed, never per
// keystroke; a limit that is not a number, or a lower limit above the upper
// one, is refused with a word why, and the value in use comes back.

#include "acquisition/RunDetails.h"
#include "acquisition/RunEvent.h"
#include "meter/MeasureMode.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

class DetailsForm : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t fieldCount = 6;  // Sample to Upper limit, in RunEvent's order
    // Free text longer than this is cut: a detail is a line of a record, not a document.
    static constexpr int longestText = 2000;

    explicit DetailsForm(QWidget* parent = nullptr);

    // Shows `details` of a run in `mode`'s unit; what was typed and not yet
    // entered is dropped, why an entry was refused stays.
    void setDetails(const RunDetails& details, MeasureMode mode);
    const RunDetails& details() const { return details_; }
    MeasureMode mode() const { return mode_; }
    // Only shows them: nothing can be typed.
    void setReadOnly(bool readOnly);
    // The field of a detail (RunEvent::Kind::Sample to UpperLimit).
    QLineEdit* field(RunEvent::Kind kind) const;
    // Why the last entry was refused; empty once one is taken.
    QLabel* problem = nullptr;

Q_SIGNALS:
    // A field was entered and changed the details: all of them as they are now.
    void edited(const RunDetails& details);

private:
    void enter(std::size_t index);
    // The limit typed in field `index`; false (with the problem shown) when it is not a number.
    bool readLimit(std::size_t index, std::optional<double>& limit);
    QString limitShown(const std::optional<double>& limit) const;
    // "6,5 pH" in the locale's notation, "none".
    QString limitWords(const std::optional<double>& limit) const;

    std::array<QLineEdit*, fieldCount> fields_{};
    std::array<QLabel*, 2> limitLabels_{};
    RunDetails details_;
    MeasureMode mode_ = MeasureMode::Ph;
};
