#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

// A user the test order server accepts.
struct SeedUser
{
    std::string login;
    std::string password;
    std::string role; // "trader", "manager" or "admin"
    uint32_t traderId = 0;
    uint32_t branchId = 0; // 0 = firm level
    std::string name;

    // The trader flag word: open, the role, the quote rights and a changed password.
    uint32_t Flags() const;
};

// The firm the test servers serve, read from a plain text file that people edit:
//
//   # comment
//   firm     DEMO
//   #        login  password  role     id   branch  name
//   user     alice  alice1    trader   101  1       Alice Archer
//   routeid  1:ARCA
//
// Fields are separated by blanks; the name is the rest of the line.
struct Seed
{
    std::string firm;
    std::vector<SeedUser> users;
    std::vector<std::string> routeIdLines; // "id:name", sent with the route files

    const SeedUser* FindUser(const std::string& login) const;
};

// Reads a seed; false with `error` naming the file's line when it cannot be used.
bool ParseSeed(const std::string& text, Seed& seed, std::string& error);
bool LoadSeedFile(const std::string& path, Seed& seed, std::string& error);

} // namespace testserver
