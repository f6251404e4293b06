#pragma once
// Small byte helpers that the readers and writers of fixed layouts share.
#include <QByteArrayView>

#include <algorithm>

// The field of width bytes at the 1-based position pos; what lies beyond
// the end of v is simply not there (a short or empty view).
inline QByteArrayView fieldAt(QByteArrayView v, qsizetype pos, qsizetype width)
{
    const qsizetype b = pos - 1;
    if (b < 0 || b >= v.size() || width <= 0)
        return {};
    return v.sliced(b, std::min(width, v.size() - b));
}
