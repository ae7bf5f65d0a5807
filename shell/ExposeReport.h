#pragma once
// Prints "exposed" on standard output once, when the window is first on screen
// and painted: the start-up benchmark waits for that line, from Varnel (with
// VARNEL_REPORT_EXPOSED set) and from its bare baseline window alike.

class QWidget;

void reportExposed(QWidget& window);
