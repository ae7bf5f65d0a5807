#pragma once
// A test that provokes a failure on purpose declares it: while an
// ExpectedFailures lives, reports of the failure category that contain its
// text are taken as expected; any other report fails the test (tests' main).

#include <QString>

class ExpectedFailures {
public:
    // Reports containing `text` are expected; at least one must come.
    explicit ExpectedFailures(QString text);
    ~ExpectedFailures();
    ExpectedFailures(const ExpectedFailures&) = delete;
    ExpectedFailures& operator=(const ExpectedFailures&) = delete;

    int seen() const { return seen_; }

    // For the tests' message handler: true when a live expectation takes the report.
    static bool absorb(const QString& report);

private:
    QString text_;
    int seen_ = 0;
    ExpectedFailures* outer_;
};
