#pragma once
// The busy cursor for the length of a scope; the previous cursor comes back however the
// scope is left.

#include <QGuiApplication>

class tBusyCursor
{
public:
    tBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~tBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    tBusyCursor(const tBusyCursor &) = delete;
    tBusyCursor &operator=(const tBusyCursor &) = delete;
};
