#pragma once

#include <QString>

// How much of a long text a message shows: the first MessageHeadLength characters (at most
// MessageHeadLines lines) and the last MessageTailLength characters (at most MessageTailLines
// lines). Texts within MessageTextLimit characters and MessageLineLimit lines are shown whole.
constexpr qsizetype MessageTextLimit = 300;
constexpr int MessageLineLimit = 10;
constexpr qsizetype MessageHeadLength = 200;
constexpr qsizetype MessageTailLength = 100;
constexpr int MessageHeadLines = 7;
constexpr int MessageTailLines = 3;

// A text the user typed, or one that quotes it (the description of an error in a criterion),
// as it goes into a message box: a long text keeps its beginning and its end with "..." between
// them, so that a message stays readable and fits the screen however much was pasted into a
// box, and an error's reason at the end of its description still shows.
QString userTextForMessage(const QString& text);
