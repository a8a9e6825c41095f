#pragma once
// How much of a chart's comment the comment box is given. A text box lays out a line in
// time that grows with the square of its length, and millions of lines take seconds: a
// chart file of a few megabytes could freeze the window while it loads. The box gets the
// beginning of the comment; the whole comment stays with the chart for saving.

#include <QStringList>

inline constexpr qsizetype CommentBoxMaxLineChars = 1000;
inline constexpr qsizetype CommentBoxMaxLines = 1000;
inline constexpr qsizetype CommentBoxMaxChars = 100000;

struct tBoundedComment
{
    QStringList Lines; // what the box shows
    bool Cut = false;  // lines were shortened or left out
};

// The first lines of comment, each cut at CommentBoxMaxLineChars characters, together at
// most CommentBoxMaxLines lines and CommentBoxMaxChars characters.
tBoundedComment BoundComment(const QStringList &comment);
