#pragma once
// The family the window's Arial is drawn in: Liberation Sans, Arial's metric
// twin, on Linux; Arial on Windows (under Wine, Liberation Sans standing in
// under Arial's name).

#include <QtGlobal>

#ifdef Q_OS_WIN
inline constexpr char16_t arialFamily[] = u"Arial";
#else
inline constexpr char16_t arialFamily[] = u"Liberation Sans";
#endif
