#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// One question to the exchange market-data agreement service: which agreements the
// user has signed and where the unsigned ones are signed. Built on the stack for each
// check.
struct AgreementCheck
{
    static constexpr int kMaxUrls = 10;
    static constexpr int kMaxUrlLength = 1023;
    static constexpr int kTypeLength = 6;
    // The token's time is local time cut to this many minutes.
    static constexpr int kTokenStepMinutes = 5;

    // Entitlement bits of the trader's flag word.
    static constexpr int kLevel2 = 0x100;
    static constexpr int kOptions = 0x1000;
    static constexpr int kProfessional = 0x4000;

    uint8_t success = 0;
    uint8_t hasUnsigned = 0;
    char userName[32] = {};
    char domain[16] = {};
    int entitlements = 0;
    int agreementFlags = 0;
    int urlCount = 0;
    char urls[kMaxUrls][kMaxUrlLength + 1] = {};

    // User, firm + domain number, entitlements and the starting flags.
    void Init(const std::string& user, const std::string& firm, int domainNumber, int traderFlags, int flags);
    // 32 lower-case hexadecimal digits: MD5(MD5(time text) + user).
    static std::string Token(const std::string& user, std::time_t now);
    // The request's object path; user and domain percent-encoded.
    std::string ObjectPath(const std::string& token) const;
    // Reads the answer: the signed types into agreementFlags, the signing addresses
    // of the unsigned ones into urls.
    void ParseAnswer(const std::string& text);
    // Bit of an agreement type: by its second character (A 1, P 2, O 4, Y 8), else 0.
    static int TypeBit(const std::string& type);
};

// An HTTPS GET of (host, port, path): true with the whole answer, or false with the
// request's error text.
using AgreementRequest =
    std::function<bool(const std::string& host, int port, const std::string& path, std::string& answer, std::string& error)>;

// Whether a signing address may be opened: http and https addresses only.
bool IsOpenableAgreementUrl(const std::string& url);
