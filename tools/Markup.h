// The pieces of XML-like markup (the OSIS of Bible and commentary modules, the TEI of SWORD's
// dictionaries) that the readers of verse text and of study entries share: the markup read as
// text and tags, each tag split into its parts, and the character a character reference stands
// for. What a reader does with a tag, a '<' without its '>' or a reference it does not know is
// its own affair.
#pragma once

#include <QStringView>

// One tag of the markup, between '<' and '>'.
struct MarkupTag
{
    QStringView name;
    bool end = false;         // </name>
    bool selfClosing = false; // <name ... />
    QStringView attributes;   // what follows the name, as written
};

// Reads markup a tag at a time. The views it gives point into the markup.
class MarkupReader
{
public:
    explicit MarkupReader(QStringView markup)
        : m_markup(markup)
    {
    }

    // Reads on past the next tag: text() is what stands before it, tag() the tag. False when no
    // whole tag is left: text() is then the text to the end, or up to a '<' that has no '>' after
    // it, which unclosed() then holds with all that follows it.
    bool next();

    QStringView text() const { return m_text; }
    const MarkupTag& tag() const { return m_tag; }
    // The markup after the last tag read.
    QStringView rest() const { return m_markup.mid(m_at); }
    // Once next() has returned false: from a '<' without its closing '>' to the end; empty when
    // every tag was closed.
    QStringView unclosed() const { return m_unclosed; }

private:
    QStringView m_markup;
    qsizetype m_at = 0;
    QStringView m_text;
    MarkupTag m_tag;
    QStringView m_unclosed;
};

// The code point of the character reference named `name`, the text between '&' and ';': one of
// the five that XML defines ("amp", "lt", "gt", "quot", "apos"), or a decimal ("#8217") or
// hexadecimal ("#x2019") one. 0 when it names none, or no code point from U+0001 to U+10FFFF.
char32_t characterReference(QStringView name);
