#pragma once

// The password scrambler. The 20-byte scrambled form travels in the order-server
// logon and in trader records; the 40-byte remembered form is what the login dialog
// keeps in the settings when asked to remember the password. At most 18 characters
// are carried; all 20 bytes of the password buffer count in the seed.
class CEncrypt
{
public:
    static constexpr int kScrambledSize = 20;
    static constexpr int kRememberedSize = 40;

    virtual ~CEncrypt() = default;

    // Plain password -> seed byte, 18 shifted characters, zero. An empty password
    // gives the empty text. Returns 1.
    static int ScramblePassword(const char* password, char (&out)[kScrambledSize]);
    // The same in the legacy signed arithmetic; old stored passwords may be in this form.
    static int ScramblePasswordLegacy(const char* password, char (&out)[kScrambledSize]);
    // Plain password -> seed byte and 18 byte pairs that add up to the shifted
    // characters (a printable text for printable passwords). Returns 1.
    static int ScramblePasswordWide(const char* password, char (&out)[kRememberedSize]);
    // Remembered form -> plain password (at most 18 characters and a zero). A text
    // shorter than the form reads as if zero-filled. Returns 1.
    static int UnscramblePasswordWide(const char* remembered, char (&out)[kScrambledSize]);
};
