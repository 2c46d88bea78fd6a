#include "Markup.h"

#include <QString>

namespace {

// The tag written between '<' and '>' (`inside`, without them).
MarkupTag parseTag(QStringView inside)
{
    MarkupTag tag;
    QStringView rest = inside.trimmed();
    if (rest.startsWith(QLatin1Char('/'))) {
        tag.end = true;
        rest = rest.mid(1);
    }
    if (rest.endsWith(QLatin1Char('/'))) {
        tag.selfClosing = true;
        rest.chop(1);
    }
    qsizetype length = 0;
    while (length < rest.size() && !rest.at(length).isSpace()) {
        ++length;
    }
    tag.name = rest.left(length);
    tag.attributes = rest.mid(length);
    return tag;
}

} // namespace

bool MarkupReader::next()
{
    const qsizetype open = m_markup.indexOf(QLatin1Char('<'), m_at);
    const qsizetype close = open < 0 ? -1 : m_markup.indexOf(QLatin1Char('>'), open);
    if (close < 0) {
        m_text = open < 0 ? m_markup.mid(m_at) : m_markup.mid(m_at, open - m_at);
        m_unclosed = open < 0 ? QStringView() : m_markup.mid(open);
        m_at = m_markup.size();
        return false;
    }
    m_text = m_markup.mid(m_at, open - m_at);
    m_tag = parseTag(m_markup.mid(open + 1, close - open - 1));
    m_at = close + 1;
    return true;
}

char32_t characterReference(QStringView name)
{
    if (name == u"amp") {
        return '&';
    }
    if (name == u"lt") {
        return '<';
    }
    if (name == u"gt") {
        return '>';
    }
    if (name == u"quot") {
        return '"';
    }
    if (name == u"apos") {
        return '\'';
    }
    bool ok = false;
    char32_t code = 0;
    if (name.startsWith(u"#x") || name.startsWith(u"#X")) {
        code = name.mid(2).toUInt(&ok, 16);
    } else if (name.startsWith(u"#")) {
        code = name.mid(1).toUInt(&ok, 10);
    }
    return ok && code <= 0x10FFFF ? code : 0;
}
