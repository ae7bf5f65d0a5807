#include "support/ExpectedFailures.h"

#include <gtest/gtest.h>

namespace {
// The innermost live expectation; each links to the one it was made inside.
ExpectedFailures* innermost = nullptr;
}  // namespace

ExpectedFailures::ExpectedFailures(QString text) : text_(std::move(text)), outer_(innermost)
{
    innermost = this;
}

ExpectedFailures::~ExpectedFailures()
{
    innermost = outer_;
    EXPECT_GT(seen_, 0) << "the expected failure \"" << text_.toStdString() << "\" was never reported";
}

bool ExpectedFailures::absorb(const QString& report)
{
    for (ExpectedFailures* e = innermost; e; e = e->outer_) {
        if (report.contains(e->text_)) {
            ++e->seen_;
            return true;
        }
    }
    return false;
}
