#pragma once

#include <QString>

// User text inside the criteria and statements that the program builds. The quote character
// that delimits the literal is doubled inside it, so a text with ' or " is searched for as typed
// instead of ending the literal early; the Like pattern characters * ? # [ ] keep their meaning.

// `quote` + text (quotes doubled) + `quote`.
QString quotedLiteral(const QString& text, QChar quote);

// The pattern that finds the text anywhere: `quote` + "*" + text (quotes doubled) + "*" + `quote`.
QString containsPattern(const QString& text, QChar quote);
