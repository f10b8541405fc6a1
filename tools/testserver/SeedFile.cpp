#include "tools/testserver/SeedFile.h"

#include <fstream>
#include <sstream>

namespace testserver {

uint32_t SeedUser::Flags() const
{
    uint32_t flags = 0x1 | 0x100 | 0x800 | 0x1000 | 0x2000 | 1u << 20; // open, quote rights, password changed
    if (role == "manager")
        flags |= 0x10;
    else if (role == "admin")
        flags |= 0x20;
    return flags;
}

const SeedUser* Seed::FindUser(const std::string& login) const
{
    for (const SeedUser& user : users) {
        if (user.login == login)
            return &user;
    }
    return nullptr;
}

bool ParseSeed(const std::string& text, Seed& seed, std::string& error)
{
    seed = Seed();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string keyword;
        if (!(fields >> keyword) || keyword[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (keyword == "firm") {
            if (!(fields >> seed.firm)) {
                error = where + "firm needs a name";
                return false;
            }
        } else if (keyword == "user") {
            SeedUser user;
            if (!(fields >> user.login >> user.password >> user.role >> user.traderId >> user.branchId)) {
                error = where + "user needs login, password, role, id and branch";
                return false;
            }
            if (user.role != "trader" && user.role != "manager" && user.role != "admin") {
                error = where + "role must be trader, manager or admin";
                return false;
            }
            std::getline(fields >> std::ws, user.name);
            if (user.name.empty())
                user.name = user.login;
            seed.users.push_back(user);
        } else if (keyword == "routeid") {
            std::string routeLine;
            fields >> routeLine;
            seed.routeIdLines.push_back(routeLine);
        } else {
            error = where + "unknown keyword \"" + keyword + "\"";
            return false;
        }
    }
    if (seed.firm.empty()) {
        error = "the seed names no firm";
        return false;
    }
    if (seed.users.empty()) {
        error = "the seed names no user";
        return false;
    }
    return true;
}

bool LoadSeedFile(const std::string& path, Seed& seed, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseSeed(text.str(), seed, error);
}

} // namespace testserver
