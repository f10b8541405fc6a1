/*
 * Builds the request that asks which agreements a user has signed and reads the reply by plain
 * text search, without an XML parser. Init fills the user, domain and entitlement fields, Token
 * makes a key from the time and the user, and ObjectPath joins them into the request path. Init
 * has to run before ParseAnswer, because the reply changes only the flag bits of the types it
 * names and leaves the other starting flags as they were.
 */
#include "client/shell/AgreementCheck.h"

#include "core/MD5.h"

#include <QByteArray>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSuccessMarker = "success=\"true\"";
constexpr const char* kTypeMarker = "type=\"";
constexpr const char* kSignedMarker = "signed=\"";
constexpr const char* kUrlMarker = "url=\"";
constexpr const char* kUrlEnd = "\"/>";

std::string Md5Hex(const std::string& text)
{
    MD5 digest;
    digest.update(text);
    digest.finalize();
    return digest.hex_digest();
}

std::string Encoded(const char* text)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(text)).toStdString();
}

void CopyCut(char* target, size_t size, const std::string& text)
{
    // At most size - 1 bytes are kept and a terminating zero is written, so userName holds up to
    // 31 bytes and domain up to 15.
    std::snprintf(target, size, "%s", text.c_str());
}

} // namespace

void AgreementCheck::Init(const std::string& user, const std::string& firm, int domainNumber, int traderFlags, int flags)
{
    CopyCut(userName, sizeof userName, user);
    CopyCut(domain, sizeof domain, firm + std::to_string(domainNumber));
    entitlements = traderFlags;
    agreementFlags = flags;
}

std::string AgreementCheck::Token(const std::string& user, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_sec = 0;
    // Minutes fall back to the step below: 10:43:27 becomes 10:40:00, so calls within the same
    // five minutes give a user the same token.
    local.tm_min -= local.tm_min % kTokenStepMinutes;
    // A negative value makes mktime work out for itself whether daylight saving applies at the cut
    // time.
    local.tm_isdst = -1;
    const std::time_t coarse = std::mktime(&local);
    return Md5Hex(Md5Hex(std::to_string(static_cast<long long>(coarse))) + user);
}

std::string AgreementCheck::ObjectPath(const std::string& token) const
{
    char path[kMaxUrlLength + 1];
    std::snprintf(path, sizeof path,
                  "/agreements.action?username=%s&domain=%s&token=%s&quoteLevel2=%d&options=%d&professional=%d",
                  Encoded(userName).c_str(), Encoded(domain).c_str(), token.c_str(), (entitlements & kLevel2) ? 1 : 0,
                  (entitlements & kOptions) ? 1 : 0, (entitlements & kProfessional) ? 1 : 0);
    return path;
}

int AgreementCheck::TypeBit(const std::string& type)
{
    // Without a second character there is no type to read; the 0 returned here leaves
    // agreementFlags unchanged in ParseAnswer.
    if (type.size() < 2)
        return 0;
    switch (type[1]) {
    case 'A':
        return 1;
    case 'P':
        return 2;
    case 'O':
        return 4;
    case 'Y':
        return 8;
    default:
        return 0;
    }
}

void AgreementCheck::ParseAnswer(const std::string& text)
{
    const size_t typeLen = std::strlen(kTypeMarker);
    const size_t signedLen = std::strlen(kSignedMarker);
    const size_t urlLen = std::strlen(kUrlMarker);

    // Signed types.
    if (text.find(kSuccessMarker) != std::string::npos) {
        success = 1;
        size_t at = 0;
        // Each type is paired with the next signed mark after it, and the search goes on from that
        // mark's value. With flags 3, a type whose second character is A and whose mark starts
        // with n clears bit 1 and leaves 2.
        for (;;) {
            const size_t type = text.find(kTypeMarker, at);
            if (type == std::string::npos)
                break;
            const size_t typeStart = type + typeLen;
            const size_t typeEnd = text.find('"', typeStart);
            if (typeEnd == std::string::npos)
                break;
            const std::string value = text.substr(typeStart, std::min<size_t>(typeEnd - typeStart, kTypeLength));
            const size_t mark = text.find(kSignedMarker, typeEnd);
            if (mark == std::string::npos)
                break;
            const size_t valueAt = mark + signedLen;
            const int bit = TypeBit(value);
            if (valueAt < text.size() && text[valueAt] == 'n')
                agreementFlags &= ~bit;
            else if (valueAt < text.size() && text[valueAt] == 'y')
                agreementFlags |= bit;
            at = valueAt;
        }
    }

    // Signing addresses of the unsigned ones.
    if (text.find(kSuccessMarker) != std::string::npos)
        success = 1;
    size_t at = 0;
    // This pass looks for marks starting with n and takes the next address after each one; signed
    // entries are stepped over.
    for (;;) {
        const size_t mark = text.find(kSignedMarker, at);
        if (mark == std::string::npos)
            break;
        const size_t valueAt = mark + signedLen;
        if (valueAt >= text.size() || text[valueAt] != 'n') {
            at = valueAt;
            continue;
        }
        const size_t url = text.find(kUrlMarker, valueAt);
        if (url == std::string::npos)
            break;
        const size_t start = url + urlLen;
        const size_t end = text.find(kUrlEnd, start);
        if (end == std::string::npos)
            break;
        // Addresses beyond the tenth, or longer than a signing address can be, are left out.
        if (urlCount < kMaxUrls && end - start <= static_cast<size_t>(kMaxUrlLength)) {
            CopyCut(urls[urlCount], sizeof urls[urlCount], text.substr(start, end - start));
            ++urlCount;
            hasUnsigned = 1;
        }
        // The search resumes behind the closing marker even when the address was left out, so the
        // loop keeps moving forward.
        at = end + std::strlen(kUrlEnd);
    }
}

bool IsOpenableAgreementUrl(const std::string& url)
{
    // Strict mode rejects a malformed address instead of repairing it; the host test below also
    // turns away an address such as "https:page", which has a scheme but no host.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}
