/*
 * Copies lines until the line or character limit is reached and reports whether anything was left
 * out.
 */
#include "CommentBounds.h"

#include <algorithm>

tBoundedComment BoundComment(const QStringList &comment)
{
    tBoundedComment out;
    qsizetype chars = 0;
    for (const QString &line : comment) {
        if (out.Lines.size() >= CommentBoxMaxLines || chars >= CommentBoxMaxChars) {
            out.Cut = true;
            break;
        }
        // With 99600 characters used, the next line gets 400 instead of 1000.
        const qsizetype room = std::min(CommentBoxMaxLineChars, CommentBoxMaxChars - chars);
        if (line.size() > room) {
            // Never split a surrogate pair.
            qsizetype n = room;
            if (n > 0 && line.at(n - 1).isHighSurrogate())
                --n;
            out.Lines.append(line.left(n));
            out.Cut = true;
        } else {
            out.Lines.append(line);
        }
        // The extra one stands for the line break, so empty lines use up room too.
        chars += out.Lines.last().size() + 1;
    }
    return out;
}
