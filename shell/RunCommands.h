#pragma once
// A run's record checked and reported from the command line, for scripts and
// archives: `varnel --verify FILE.csv` and `varnel --report FILE.csv OUT.pdf`.

#include <QStringList>

// Prints one line and returns 0 when the run is as written (with its final
// fingerprint), 1 when it was changed (naming the first line that was), 2
// when the file is no journal or cannot be read, 3 when it was written
// without fingerprints.
int verifyCommand(const QStringList& arguments);
// Writes the run's report; 0 once written, otherwise a message on the error
// output and 1.
int reportCommand(const QStringList& arguments);
