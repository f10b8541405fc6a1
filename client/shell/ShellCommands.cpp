/*
 * Sorts the main window's command ids and turns language commands into Windows language
 * identifiers, both from fixed tables.
 */
#include "client/shell/ShellCommands.h"

bool IsMainFrameCommand(int id)
{
    switch (id) {
    case 32810: case 32847: case 32935: case 33210: case 33211: case 33215: case 33255: case 33256:
    case 33269: case 33292: case 33334: case 33346: case 57600: case 33213: case 33220: case 57667:
    case 59392: case 59393:
        return true;
    default:
        return id >= cmd::LanguageFirst && id <= cmd::LanguageLast;
    }
}

int LanguageIdOfCommand(int id)
{
    // English, Chinese Simplified, Chinese Traditional, Spanish, French, Hebrew,
    // Japanese, Russian, Hungarian, German, Korean.
    static constexpr int kIds[] = {9 + 1024 * 1,  4 + 1024 * 2,  4 + 1024 * 1,  10 + 1024 * 3, 12 + 1024 * 1, 13 + 1024 * 1,
                                   17 + 1024 * 1, 25 + 1024 * 1, 14 + 1024 * 1, 7 + 1024 * 1,  18 + 1024 * 1};
    if (id < cmd::LanguageFirst || id > cmd::LanguageLast)
        return 0;
    // The table must keep the order of the command ids: 33282 is index 3 and gives 10 + 3072 =
    // 3082, Spanish.
    return kIds[id - cmd::LanguageFirst];
}
