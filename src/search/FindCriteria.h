#pragma once

#include <QString>
#include <array>

// The values of the advanced find window that its criterion is made of, without the widgets.
struct FindCriteriaInput
{
    std::array<QString, 3> texts;                                                   // text 0 must not be empty
    std::array<QString, 2> operators{QStringLiteral("AND"), QStringLiteral("AND")}; // join texts 1 and 2
    int scope = 0;   // 0 "Entire Bible", 1 "Only New Testament", 2 "Only Old Testament"
    int book = 0;    // book number 1 to 66; 0 when the whole scope is searched
    int chapter = 0; // chapter number; 0 for "Any"
};

// The criterion of a find and whether it begins with a scope restriction.
struct FindCriteriaText
{
    QString FindCriteria;
    bool ScopeRestricted = false;
};

// Builds the find criterion of the advanced find: the testament, book and chapter terms, then the
// texts as Like patterns in double quotes joined by their operators, without parentheses (so AND
// binds before OR). Numbers after "book=" and "chapter=" carry one leading blank (" 45").
// `oldTestamentLastId` is the highest ID of the Old Testament in the open verse database.
// Quote characters inside the texts are doubled, so they are searched for as typed.
FindCriteriaText makeFindCriteria(const FindCriteriaInput& input, int oldTestamentLastId);
