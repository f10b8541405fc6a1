#include "client/shell/ShellCommands.h"

bool IsMainFrameCommand(int id)
{
    switch (id) {
    case 32810: case 32847: case 32935: case 33210: case 33211: case 33215: case 33255: case 33256:
    case 33269: case 33292: case 33334: case 33346: case 57600: case 33213: case 33220:
        return true;
    default:
        return id >= cmd::LanguageFirst && id <= cmd::LanguageLast;
    }
}
