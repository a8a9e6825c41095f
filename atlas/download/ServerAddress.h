#pragma once
#include <QString>
#include <QUrl>

// The address of a file on the program's server: the configured base address (setting
// [Server] BaseURL) followed by the path. Only http and https addresses with a host and
// without user information, query or fragment are used; anything else (or an empty
// setting) gives an invalid address, and nothing is fetched.
QUrl ServerUrl(const QString &baseUrl, const QString &path);

// Why the base address cannot be used, in words for the user; empty when it can.
QString ServerAddressProblem(const QString &baseUrl);
