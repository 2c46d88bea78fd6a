// One verse of a text to import: its place and its Body.
#pragma once

#include <QString>

// The first verse of a text gets this ID in tblMain, the next one more, and so on.
constexpr int FirstId = 2;

struct VerseLine
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    QString body;
};
