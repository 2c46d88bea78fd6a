#include "platform/MessageText.h"

#include <algorithm>

namespace {

// The first `length` characters of `text`, cut before its line break number `lines`.
QString head(const QString& text, qsizetype length, int lines)
{
    qsizetype end = std::min(text.size(), length);
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate())
        --end; // never cut a character outside the basic plane in two
    int breaks = 0;
    for (qsizetype i = 0; i < end; ++i)
        if (text.at(i) == QLatin1Char('\n') && ++breaks == lines)
            return text.left(i);
    return text.left(end);
}

// The last `length` characters of `text`, from after its line break number `lines` from the end.
QString tail(const QString& text, qsizetype length, int lines)
{
    qsizetype start = std::max<qsizetype>(0, text.size() - length);
    if (start > 0 && start < text.size() && text.at(start).isLowSurrogate())
        ++start;
    int breaks = 0;
    for (qsizetype i = text.size() - 1; i >= start; --i)
        if (text.at(i) == QLatin1Char('\n') && ++breaks == lines)
            return text.mid(i + 1);
    return text.mid(start);
}

} // namespace

QString userTextForMessage(const QString& text)
{
    if (text.size() <= MessageTextLimit && text.count(QLatin1Char('\n')) < MessageLineLimit)
        return text;
    return head(text, MessageHeadLength, MessageHeadLines) + QStringLiteral("...") +
           tail(text, MessageTailLength, MessageTailLines);
}
