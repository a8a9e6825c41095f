#pragma once
// The update text of the program's server ("/currentversion.txt"): four tagged values,
// each the text between the first opening tag and the first closing tag after it.

#include <QString>

inline constexpr int OwnBuildNumber = 101;

struct tUpdateText
{
    QString Version, Build, Site, Doc;
};

tUpdateText ParseUpdateText(const QString &text);

// The build number when it is a whole decimal number; -1 otherwise.
int UpdateBuildNumber(const tUpdateText &update);
