#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A screen layout stored on the order server for the user (message 2017): listed at
// logon, fetched and opened through the screen-layout dialog.
class itemScreenSaver
{
public:
    itemScreenSaver(int number, int length) : m_number(number), m_length(length) {}

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name.substr(0, 49); }
    int Number() const { return m_number; }
    int GetLength() const { return m_length; }
    int IsLoaded() const { return m_loaded; }
    const std::vector<uint8_t>& Data() const { return m_data; }

    // Takes a completed transfer's bytes, marks the record loaded and opens it once
    // control is back in the event loop.
    void StoreData(const uint8_t* bytes, int length);
    // When loaded: the layout goes through a private temporary file (removed after)
    // to the screens, which close and load it. 1 when it was handed over.
    int Open() const;

private:
    std::string m_name;
    std::vector<uint8_t> m_data;
    int m_loaded = 0;
    int m_number = 0;
    int m_length = 0;
};

void AddServerScreen(itemScreenSaver* screen); // takes ownership
itemScreenSaver* FindServerScreen(int number);
int DeleteAllServerScreens();
// Every stored screen, by number.
std::vector<const itemScreenSaver*> GetServerScreens();
// When the number is known: the receiver is reset for its length and 2017 byte 2 with
// the number is sent. 1 when sent.
int RequestServerScreen(int number);
// Reader of message 2017: the list (3) and the blocks of one screen (2). Returns 1.
int ReadServerScreens(const uint8_t* packet);
