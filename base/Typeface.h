#pragma once
// The window's typeface: Arial (Liberation Sans, its metric twin, where Arial is missing).

#include <QFont>

QFont arial(double points, bool bold = false);
