#pragma once

#include <QString>

// What the command line asks of this run.
struct CommandLine
{
    bool run = false;     // false: the program ends at once with `exitCode`
    int exitCode = 0;     // 0 after --help or --version, 2 after a wrong use
    QString databaseFile; // a verse database to open for this run instead of the data folder's
};

// Reads the command line: `lectoria [FILE]`, --help, --version. Help and version go to standard
// output; a wrong use (an unknown option, more than one file, a file that cannot be read) prints
// what is wrong and the usage to standard error and asks for exit status 2. Needs no display:
// it runs before the application object that connects to one.
CommandLine parseCommandLine(int argc, char* argv[]);
