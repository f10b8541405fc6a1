#pragma once

#include "net/codec/ScrambleRule.h"

#include <optional>

// The password scrambler. The 20-byte scrambled form travels in the order-server
// logon and in trader records; the 40-byte remembered form is what the login dialog
// keeps in the settings when asked to remember the password. At most 18 characters
// are carried; all 20 bytes of the password buffer count in the seed.
//
// The rule's values come from the settings (see ScrambleRule): the first scramble
// reads them from the settings store unless a rule was set. Without a usable rule
// every scrambler gives the empty text and returns 0. User-interface thread only.
class CEncrypt
{
public:
    static constexpr int kScrambledSize = 20;
    static constexpr int kRememberedSize = 40;
    // What the logon and change-password dialogs show for a password that
    // CanSendPassword refuses.
    static constexpr const char* kUnsendablePasswordText =
        "This password cannot be sent to the server: one of its characters would be lost. "
        "Please choose a password of letters, digits and keyboard signs.";

    virtual ~CEncrypt() = default;

    // The rule in force from now on; nothing makes the scramblers read the settings again.
    static void SetRule(const std::optional<ScrambleRule>& rule);
    // Reads the rule from the settings store: false, with a log line, when it is
    // missing or unusable.
    static bool LoadRule();

    // Plain password -> seed byte, 18 shifted characters, zero. An empty password
    // gives the empty text. Returns 1, or 0 without a rule.
    static int ScramblePassword(const char* password, char (&out)[kScrambledSize]);
    // The same in the legacy signed arithmetic; old stored passwords may be in this form.
    static int ScramblePasswordLegacy(const char* password, char (&out)[kScrambledSize]);
    // Plain password -> seed byte and 18 byte pairs that add up to the shifted
    // characters (a printable text for printable passwords). Returns 1, or 0 without a rule.
    static int ScramblePasswordWide(const char* password, char (&out)[kRememberedSize]);
    // Remembered form -> plain password (at most 18 characters and a zero). A text
    // shorter than the form reads as if zero-filled. Returns 1, or 0 without a rule.
    static int UnscramblePasswordWide(const char* remembered, char (&out)[kScrambledSize]);

    // Whether the logon can carry the password: the scrambled form is sent as a text,
    // so a character that scrambles to a zero byte would cut it (this happens only to
    // characters outside ASCII). The logon and change-password dialogs refuse such a
    // password with kUnsendablePasswordText. An empty password can be sent; nothing
    // can be sent without a rule.
    static bool CanSendPassword(const char* password);
};
