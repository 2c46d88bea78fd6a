// The markup of a commentary, lexicon or topic entry (OSIS, or the TEI of SWORD's dictionaries)
// as minimal HTML: paragraphs (<p>), italics (<i>), bold (<b>) and links (<a href>); notes and
// what cannot be shown are dropped, character references decoded and the text escaped, so that
// no markup shows as text. Links name what they point to:
//   bible:<osisRef>    a passage ("bible:Exod.6.16-Exod.6.20", or as the module writes it)
//   strongs:<key>      a lexicon entry ("strongs:G25", "strongs:H433")
//   topic:<topic>      a topic of the same dictionary ("topic:PRIEST")
#pragma once

#include "StudyWork.h"

#include <QString>
#include <QStringList>
#include <QStringView>

struct StudyHtml
{
    QString html;
    QStringList passages; // the osisRef of each passage link, in order
};

// Never throws: a tag without its closing '>' or an unknown character reference is kept as text.
StudyHtml studyHtml(QStringView markup);

// The entry `moduleKey` of a Strong's lexicon: the first headword, transliteration and
// pronunciation in their own fields, the rest (with other headwords of the entry) as the
// definition; the renderings after the last ":--" or "; --" (Greek) or ": -" (Hebrew) as the usage.
// `prefix` is 'G' or 'H'; the key is empty when the module key is no number.
ImportedLexiconEntry lexiconEntry(QStringView moduleKey, QStringView markup, QChar prefix);

// "G26" for the module key "00026" in a lexicon of prefix 'G'; empty when the key is no number.
QString strongsKey(QStringView moduleKey, QChar prefix);

// An OSIS reference ("Exod.6.16-Exod.6.20", "Num.17", "Gen.1.1-3", "Ps.23-Ps.24") as places;
// false when it names no place of the 66 books.
bool parseOsisReference(QStringView osisRef, ImportedReference& reference);
